// The class object of a creatable class.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "com/com_ptr.hpp"
#include "com/errors.hpp"
#include "com/implements.hpp"
#include "module.hpp"

namespace pelmet::dll {

// `Make` returns a new object of the class, owned (a ComPtr).
template <auto Make>
class ClassFactory final : public Implements<ClassFactory<Make>, IClassFactory> {
 public:
  // The class object is static; its references are not what keeps the module.
  ULONG CountUp() noexcept { return 2; }
  ULONG CountDown() noexcept { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    decltype(Make()) object;
    const HRESULT hr = Guarded(IID_IClassFactory, [&] { object = Make(); });
    if (FAILED(hr)) return hr;
    return object->QueryInterface(iid, out);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    LockModule(lock != FALSE);
    return S_OK;
  }
};

}  // namespace pelmet::dll
