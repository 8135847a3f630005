// Intrusive reference counting for every object Pelmet hands out.
//
// The count is a plain integer: an object is used from one thread at a time
// (the automation server registers apartment threading), so nothing pays for
// atomic updates.
//
// The count lives in the object itself so that an adapter (the automation
// layer, for one) can share it: the adapter attaches a Peer to the object and
// forwards its own AddRef/Release here, which gives each object exactly one
// outside identity for its whole life.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace pelmet {

class Object {
 public:
  // Something an adapter attaches to an object; destroyed with the object.
  class Peer {
   public:
    virtual ~Peer() = default;
  };

  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::uint32_t AddRef() const noexcept { return ++refs_; }
  std::uint32_t Release() const noexcept {
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  Peer* GetPeer() const noexcept { return peer_.get(); }
  void AttachPeer(std::unique_ptr<Peer> peer) const noexcept { peer_ = std::move(peer); }

 protected:
  Object() = default;
  virtual ~Object() = default;

 private:
  mutable std::uint32_t refs_ = 0;
  mutable std::unique_ptr<Peer> peer_;
};

// Owning pointer to an Object: one reference for as long as it holds one.
template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  explicit Ref(T* object) noexcept : ptr_(object) {
    if (ptr_) ptr_->AddRef();
  }
  Ref(const Ref& other) noexcept : Ref(other.ptr_) {}
  Ref(Ref&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(Ref<U> other) noexcept : ptr_(other.Detach()) {}
  ~Ref() {
    if (ptr_) ptr_->Release();
  }

  Ref& operator=(Ref other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }

  T* get() const noexcept { return ptr_; }
  T* operator->() const noexcept { return ptr_; }
  T& operator*() const noexcept { return *ptr_; }
  explicit operator bool() const noexcept { return ptr_ != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.ptr_ == b.ptr_; }

  // Gives up ownership without releasing: the caller now owns one reference.
  T* Detach() noexcept { return std::exchange(ptr_, nullptr); }

 private:
  T* ptr_ = nullptr;
};

template <class T, class... Args>
Ref<T> MakeRef(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

// Ref<Derived> from Ref<Base> when the object is a Derived, else null.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& from) noexcept {
  return Ref<T>(dynamic_cast<T*>(from.get()));
}

// The object as a T when it is exactly one, else null: what dynamic_cast
// gives for a class nothing derives from, by one comparison of type
// identities instead of a walk of the class hierarchy.
template <class T>
T* ExactCast(Object* object) noexcept {
  static_assert(std::is_final_v<T>, "only a final class has no other dynamic type");
  return object && typeid(*object) == typeid(T) ? static_cast<T*>(object) : nullptr;
}
template <class T>
const T* ExactCast(const Object* object) noexcept {
  return ExactCast<T>(const_cast<Object*>(object));
}

}  // namespace pelmet
