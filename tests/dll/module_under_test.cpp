// Pelmet.dll loaded directly, its class objects asked for new objects: the
// test clients need no registration for this.
#include <cstdio>
#include <cstdlib>

#include "hostile_support.hpp"
#include "web_client_idl.h"

namespace hostile {

namespace {

using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();

GetClassObjectFn getClassObject = nullptr;
CanUnloadNowFn canUnloadNow = nullptr;

// void (*)() is the agreed neutral function type between FARPROC and the real one.
template <class F>
F Proc(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

bool LoadModuleUnderTest(const wchar_t* path) {
  const HMODULE module = LoadLibraryW(path);
  Check("module loads", module != nullptr);
  if (!module) return false;
  getClassObject = Proc<GetClassObjectFn>(module, "DllGetClassObject");
  canUnloadNow = Proc<CanUnloadNowFn>(module, "DllCanUnloadNow");
  Check("module exports its class objects and DllCanUnloadNow", getClassObject && canUnloadNow);
  return getClassObject && canUnloadNow;
}

ComPtr<_HTMLForm> NewForm() {
  ComPtr<IClassFactory> factory;
  ComPtr<_HTMLForm> form;
  if (SUCCEEDED(getClassObject(CLSID_HTMLForm, IID_IClassFactory, factory.put_void())))
    factory->CreateInstance(nullptr, IID__HTMLForm, form.put_void());
  if (!form) {
    Check("create HTMLForm", false);
    std::printf("Bail out! no HTMLForm\n");
    std::exit(Report());
  }
  return form;
}

ComPtr<IDispatch> NewWebClient() {
  ComPtr<IClassFactory> factory;
  ComPtr<IDispatch> client;
  if (SUCCEEDED(getClassObject(CLSID_WebClient, IID_IClassFactory, factory.put_void())))
    factory->CreateInstance(nullptr, IID_IDispatch, client.put_void());
  return client;
}

HRESULT CanUnloadNow() { return canUnloadNow(); }

}  // namespace hostile
