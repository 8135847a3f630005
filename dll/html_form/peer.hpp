// The COM face of a core object.
//
// A peer is attached to its core object (pelmet::Object::AttachPeer) and
// shares the object's reference count, so each core object has exactly one
// COM identity for its whole life; the peer dies with the object. Peers are
// created lazily, the first time an object is handed to a client.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "com/com_ptr.hpp"
#include "com/dispatch.hpp"
#include "com/implements.hpp"
#include "module.hpp"
#include <memory>

#include "pelmet/pelmet.hpp"
#include "pelmet_idl.h"

namespace pelmet::dll {

class PeerBase : public Object::Peer {
 public:
  // The peer's IDispatch, without a new reference.
  virtual IDispatch* Dispatch() noexcept = 0;
};

template <class Derived, class Dual, class Core>
class CorePeer : public Implements<Derived, Dual, ISupportErrorInfo, IPelmetObject>,
                 public PeerBase {
 public:
  explicit CorePeer(Core& core) noexcept : core_(core) {}

  ULONG CountUp() noexcept { return core_.AddRef(); }
  ULONG CountDown() noexcept { return core_.Release(); }  // may destroy *this

  IDispatch* Dispatch() noexcept final { return static_cast<Dual*>(this); }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) final {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** out) final {
    return DispatchGetTypeInfo(__uuidof(Dual), index, out);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) final {
    return DispatchGetIDsOfNames(__uuidof(Dual), names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) final {
    return DispatchInvoke(__uuidof(Dual), static_cast<Dual*>(this), id, flags, params, result,
                          excepInfo, argErr);
  }

  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) final {
    return iid == __uuidof(Dual) ? S_OK : S_FALSE;
  }

  void* STDMETHODCALLTYPE CoreObject() final { return static_cast<Object*>(&core_); }

 protected:
  Core& core() noexcept { return core_; }

  // Runs a member body; errors reach the client as IErrorInfo on this interface.
  template <class F>
  HRESULT Call(F&& body) noexcept {
    return Guarded(__uuidof(Dual), static_cast<F&&>(body));
  }
  // A property get: `read(core)` gives the result to hand out.
  template <class T, class F>
  HRESULT Get(T* out, F read) {
    if (!out) return E_POINTER;
    *out = T{};
    return Call([&] { *out = read(core()); });
  }
  // A property put of a by-reference argument: `write(core, value)`.
  template <class T, class F>
  HRESULT Put(T* in, F write) {
    if (!in) return E_POINTER;
    return Call([&] { write(core(), *in); });
  }

 private:
  Core& core_;
  ModuleLock lock_;
};

// The peer of any core object, created on first use; a new reference.
ComPtr<IDispatch> DispatchOf(Object& object);

// The core object behind one of our own COM objects, or null for anything else.
Ref<Object> CoreOf(IUnknown* unknown) noexcept;

// One of our own collections, for a put of FormElements or Options; null
// stays null. Only our own can be stored: the core walks them directly.
Ref<Collection> OwnCollection(IUnknown* given);

// Writes a collection member into a result VARIANT.
void MemberToVariant(const Ref<Object>& member, VARIANT* out);

// A collection member for a client's VARIANT: our own object unwrapped,
// anything else kept as a foreign item.
Ref<Object> MemberFromVariant(const VARIANT& value);

// A new HTMLForm for a client, with the code page the server's clients
// expect (html_form/form_object.cpp).
ComPtr<IDispatch> NewForm();

// The peer factories, one per class file.
std::unique_ptr<PeerBase> MakeFormPeer(pelmet::HTMLForm& form);
std::unique_ptr<PeerBase> MakeElementPeer(pelmet::HTMLFormElement& element);
std::unique_ptr<PeerBase> MakeOptValPeer(pelmet::OptVal& option);
std::unique_ptr<PeerBase> MakeCollectionPeer(pelmet::Collection& collection);

}  // namespace pelmet::dll
