// QueryInterface/AddRef/Release for a class implementing COM interfaces.
//
// `Derived` decides where the count lives (CountUp/CountDown): its own member
// for server-only objects, the core object's count for peers of core objects.
#pragma once

#include <windows.h>
#include <unknwn.h>
#include <oaidl.h>

#include <type_traits>
#include <utility>

#include "com/com_ptr.hpp"

namespace pelmet::dll {

template <class Derived, class First, class... Rest>
class Implements : public First, public Rest... {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) final {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown) {
      *out = static_cast<IUnknown*>(static_cast<First*>(this));
    } else {
      Find<First, Rest...>(iid, out);
    }
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() final { return static_cast<Derived*>(this)->CountUp(); }
  ULONG STDMETHODCALLTYPE Release() final { return static_cast<Derived*>(this)->CountDown(); }

 protected:
  Implements() = default;
  ~Implements() = default;

 private:
  template <class I, class... More>
  void Find(REFIID iid, void** out) noexcept {
    const bool dispatch = std::is_base_of_v<IDispatch, I> && iid == IID_IDispatch;
    if (dispatch || iid == __uuidof(I)) {
      *out = static_cast<I*>(this);
      return;
    }
    if constexpr (sizeof...(More) > 0) Find<More...>(iid, out);
  }
};

// A new server-only object, owned from the start: the returned pointer holds
// its first reference, so its count starts at zero.
template <class T, class... Args>
ComPtr<T> MakeObject(Args&&... args) {
  return ComPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace pelmet::dll
