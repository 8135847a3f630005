// The module: the count of live objects, the class objects and the four
// exported entry points. The type information cache is com/type_info.cpp's,
// the registry entries registration.cpp's.
#include "module.hpp"

#include <olectl.h>

#include <atomic>

#include "com/class_factory.hpp"
#include "com/type_info.hpp"
#include "html_form/peer.hpp"
#include "registration.hpp"
#include "web_client/web_client_object.hpp"

namespace pelmet::dll {

namespace {

std::atomic<long> liveObjects{0};

// The class objects, one per creatable class.
ClassFactory<NewForm> formFactory;
ClassFactory<NewWebClient> webClientFactory;

}  // namespace

ModuleLock::ModuleLock() noexcept { ++liveObjects; }
ModuleLock::ModuleLock(const ModuleLock&) noexcept { ++liveObjects; }
ModuleLock::~ModuleLock() { --liveObjects; }

void LockModule(bool lock) noexcept {
  if (lock) {
    ++liveObjects;
  } else {
    --liveObjects;
  }
}

std::wstring ModulePath() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&liveObjects), &module);
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace pelmet::dll

using namespace pelmet::dll;

extern "C" {

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid == CLSID_WebClient) return webClientFactory.QueryInterface(iid, out);
  if (clsid != CLSID_HTMLForm) return CLASS_E_CLASSNOTAVAILABLE;
  return formFactory.QueryInterface(iid, out);
}

HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  if (liveObjects.load() != 0) return S_FALSE;
  DropTypeInfo();
  return S_OK;
}

HRESULT STDAPICALLTYPE DllRegisterServer() { return RegisterServer(); }

HRESULT STDAPICALLTYPE DllUnregisterServer() { return UnregisterServer(); }

}  // extern "C"
