// Between core objects and their COM faces.
#include <memory>

#include "com/errors.hpp"
#include "html_form/foreign_item.hpp"
#include "html_form/peer.hpp"

namespace pelmet::dll {

namespace {

// The most specific core classes are tried first, and the first dynamic_cast that matches picks
// the factory. Null means the object has no class with a COM face, which DispatchOf turns into a
// type mismatch.
std::unique_ptr<PeerBase> MakePeer(Object& object) {
  if (auto* form = dynamic_cast<HTMLForm*>(&object)) return MakeFormPeer(*form);
  if (auto* element = dynamic_cast<HTMLFormElement*>(&object)) return MakeElementPeer(*element);
  if (auto* option = dynamic_cast<OptVal*>(&object)) return MakeOptValPeer(*option);
  if (auto* collection = dynamic_cast<Collection*>(&object)) return MakeCollectionPeer(*collection);
  return nullptr;
}

}  // namespace

ComPtr<IDispatch> DispatchOf(Object& object) {
  // An existing peer is reused, so every call for one object hands out the same IDispatch
  // identity.
  auto* peer = dynamic_cast<PeerBase*>(object.GetPeer());
  if (!peer) {
    auto made = MakePeer(object);
    if (!made) throw AutomationError::TypeMismatch();
    // The raw pointer is taken before the unique_ptr moves into the object, which from then on
    // owns the peer.
    peer = made.get();
    object.AttachPeer(std::move(made));
  }
  return ComPtr<IDispatch>(peer->Dispatch());
}

Ref<Object> CoreOf(IUnknown* unknown) noexcept {
  if (!unknown) return nullptr;
  // Only this server's objects answer for IPelmetObject, and CoreObject gives back the Object
  // address its peer was built on.
  const auto own = ComPtr<IUnknown>(unknown).As<IPelmetObject>();
  if (!own) return nullptr;
  return Ref<Object>(static_cast<Object*>(own->CoreObject()));
}

Ref<Collection> OwnCollection(IUnknown* given) {
  if (!given) return nullptr;
  // A foreign object and one of ours that is not a Collection both come back null here and are
  // refused.
  auto collection = RefCast<Collection>(CoreOf(given));
  if (!collection) throw AutomationError::TypeMismatch();
  return collection;
}

void MemberToVariant(const Ref<Object>& member, VARIANT* out) {
  VariantInit(out);
  // A foreign item returns a copy of the client's own VARIANT; every other member, null included,
  // goes out as VT_DISPATCH.
  if (auto* foreign = dynamic_cast<const VariantItem*>(member.get())) {
    ThrowIfFailed(VariantCopy(out, const_cast<VARIANT*>(&foreign->Value())));
    return;
  }
  out->vt = VT_DISPATCH;
  out->pdispVal = member ? DispatchOf(*member).detach() : nullptr;
}

Ref<Object> MemberFromVariant(const VARIANT& value) {
  const VARIANT* v = &value;
  while (v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
  IUnknown* object = nullptr;
  if (v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) {
    object = v->punkVal;
  } else if (v->vt == (VT_BYREF | VT_DISPATCH) || v->vt == (VT_BYREF | VT_UNKNOWN)) {
    object = *v->ppunkVal;
  } else {
    // Strings, numbers and other non-object values are kept whole as foreign items.
    return MakeRef<VariantItem>(*v);
  }
  if (!object) return nullptr;  // Nothing: an empty member, as the core knows it
  if (auto own = CoreOf(object)) return own;
  return MakeRef<VariantItem>(*v);
}

}  // namespace pelmet::dll
