// RAII owners for the three kinds of COM resources the server touches:
// interface pointers, BSTRs and VARIANTs. No code path releases by hand.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <concepts>
#include <cstddef>
#include <new>
#include <utility>

#include "pelmet/text.hpp"

namespace pelmet::dll {

template <class T>
class ComPtr {
 public:
  ComPtr() noexcept = default;
  ComPtr(std::nullptr_t) noexcept {}
  // Takes a new reference.
  explicit ComPtr(T* p) noexcept : p_(p) {
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& other) noexcept : ComPtr(other.p_) {}
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  // Takes over the reference of a pointer to a class or derived interface.
  template <class U>
    requires std::convertible_to<U*, T*>
  ComPtr(ComPtr<U>&& other) noexcept : p_(other.detach()) {}
  ~ComPtr() { reset(); }
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }

  // Adopts a reference the caller already owns.
  static ComPtr Adopt(T* p) noexcept {
    ComPtr result;
    result.p_ = p;
    return result;
  }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void reset() noexcept {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // For out-parameters: releases what is held and exposes the slot.
  T** put() noexcept {
    reset();
    return &p_;
  }
  void** put_void() noexcept { return reinterpret_cast<void**>(put()); }
  T* detach() noexcept { return std::exchange(p_, nullptr); }

  template <class U>
  ComPtr<U> As() const noexcept {
    ComPtr<U> result;
    if (p_) p_->QueryInterface(__uuidof(U), result.put_void());
    return result;
  }

 private:
  T* p_ = nullptr;
};

// The characters of a BSTR where they lie; a null BSTR is the empty text.
inline TextView ViewOf(const BSTR b) noexcept {
  return TextView(reinterpret_cast<const char16_t*>(b), SysStringLen(b));  // keeps embedded NULs
}

inline Text ToText(const BSTR b) { return Text(ViewOf(b)); }

class Bstr {
 public:
  Bstr() noexcept = default;
  explicit Bstr(TextView text);
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(b_); }

  BSTR get() const noexcept { return b_; }
  // For out-parameters: frees what is held and exposes the slot.
  BSTR* put() noexcept {
    SysFreeString(std::exchange(b_, nullptr));
    return &b_;
  }
  BSTR detach() noexcept { return std::exchange(b_, nullptr); }

 private:
  BSTR b_ = nullptr;
};

inline Bstr::Bstr(TextView text)
    : b_(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                           static_cast<UINT>(text.size()))) {
  if (!b_) throw std::bad_alloc();
}

class Variant {
 public:
  Variant() noexcept { VariantInit(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  Variant(Variant&& other) noexcept : Variant() { std::swap(v_, other.v_); }
  ~Variant() { VariantClear(&v_); }

  VARIANT* get() noexcept { return &v_; }
  const VARIANT* get() const noexcept { return &v_; }
  VARIANT* operator->() noexcept { return &v_; }
  const VARIANT* operator->() const noexcept { return &v_; }
  VARIANT* put() noexcept {
    VariantClear(&v_);
    return &v_;
  }
  // Hands the value over to a caller-owned VARIANT.
  void DetachTo(VARIANT* out) noexcept {
    *out = v_;
    VariantInit(&v_);
  }

 private:
  VARIANT v_;
};

// EXCEPINFO filled in by a called object; frees its strings.
class ExcepInfo {
 public:
  ExcepInfo() noexcept = default;
  ExcepInfo(const ExcepInfo&) = delete;
  ExcepInfo& operator=(const ExcepInfo&) = delete;
  ~ExcepInfo() {
    SysFreeString(info_.bstrSource);
    SysFreeString(info_.bstrDescription);
    SysFreeString(info_.bstrHelpFile);
  }
  EXCEPINFO* get() noexcept { return &info_; }

 private:
  EXCEPINFO info_{};
};

}  // namespace pelmet::dll
