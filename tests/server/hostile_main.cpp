// Hostile input through Pelmet.dll's automation layer: null and wrong-typed
// arguments, values of every VARIANT kind, foreign objects in the
// collections, failing HTTP controls, huge and malformed page text, and a
// long create / walk / release loop. Every case must end in its defined
// result: a False, or an automation error with its number.
//
// Usage: pelmet_server_hostile <path of Pelmet.dll>. The module is loaded
// directly; no registration is needed.
// Prints "ok - ..." / "not ok - ..." and a final REPORT line.
#include <cstdio>
#include <cstdlib>
#include <string>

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

int wmain(int argc, wchar_t** argv) {
  using namespace hostile;
  if (argc < 2) {
    std::printf("usage: pelmet_server_hostile <path of Pelmet.dll>\n");
    return 2;
  }
  CoInitialize(nullptr);
  const HMODULE module = LoadLibraryW(argv[1]);
  Check("module loads", module != nullptr);
  if (module) {
    getClassObject = Proc<GetClassObjectFn>(module, "DllGetClassObject");
    canUnloadNow = Proc<CanUnloadNowFn>(module, "DllCanUnloadNow");
  }
  if (getClassObject && canUnloadNow) {
    const struct {
      const char* label;
      void (*run)();
    } groups[] = {{"null pointers", CheckNullPointers},
                  {"dispatch arguments", CheckDispatchArguments},
                  {"name lookups", CheckNameLookups},
                  {"NewData", CheckNewData},
                  {"foreign members", CheckForeignMembers},
                  {"HTTP controls", CheckControls},
                  {"hostile text", CheckHostileText},
                  {"50 MB page", CheckLargePage},
                  {"copies of large text", CheckTextCopies},
                  {"create, walk, release", CheckCreateWalkRelease}};
    for (const auto& group : groups) {
      group.run();
      CheckHr(std::string("after the ") + group.label + " cases every object is released",
              CanUnloadNow(), S_OK);
    }
  }
  CoUninitialize();
  return Report();
}
