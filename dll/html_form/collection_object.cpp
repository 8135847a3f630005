// Collection through its dual interface, for FormElements and Options.
#include "com/conversions.hpp"
#include "com/errors.hpp"
#include "html_form/enumerator.hpp"
#include "html_form/peer.hpp"

namespace pelmet::dll {

namespace {

// Inside the class the bare name means the COM interface.
using Members = pelmet::Collection;

// A 1-based index, or a key given as a string.
std::int32_t PositionOf(const Members& collection, const VARIANT& index) {
  // VariantCopyInd dereferences a VT_BYREF index, such as a script variable passed by reference,
  // so the type test below sees the underlying type.
  Variant value;
  ThrowIfFailed(VariantCopyInd(value.get(), const_cast<VARIANT*>(&index)));
  if (value->vt == VT_BSTR) {
    const std::int32_t position = collection.FindKey(ViewOf(value->bstrVal));
    // FindKey gives 0 for an unknown key, which is reported as an invalid procedure call rather
    // than out of range.
    if (position == 0) throw AutomationError::InvalidProcedureCall();
    return position;
  }
  Variant number;
  // Any non-string index is coerced to a long, so 2.0 becomes position 2. On an empty collection
  // every number fails the range check.
  ThrowIfFailed(VariantChangeType(number.get(), value.get(), 0, VT_I4));
  if (number->lVal < 1 || number->lVal > collection.Count())
    throw AutomationError::SubscriptOutOfRange();
  return number->lVal;
}

class CollectionObject final : public CorePeer<CollectionObject, ::Collection, Members> {
 public:
  using CorePeer::CorePeer;

  HRESULT STDMETHODCALLTYPE Add(VARIANT item, VARIANT key, VARIANT before,
                                VARIANT after) override {
    return Call([&] {
      Members& members = core();
      std::optional<Text> keyText;
      if (!Missing(key)) {
        Variant text;
        ThrowIfFailed(VariantChangeType(text.get(), &key, 0, VT_BSTR));
        keyText = ToText(text->bstrVal);
      }
      // With neither before nor after, the item is appended at Count()+1. With after, it goes one
      // past that position, so after 3 inserts at 4.
      std::int32_t position = members.Count() + 1;
      if (!Missing(before) && !Missing(after)) throw AutomationError::InvalidProcedureCall();
      if (!Missing(before)) position = PositionOf(members, before);
      if (!Missing(after)) position = PositionOf(members, after) + 1;
      members.Insert(position, MemberFromVariant(item), std::move(keyText));
    });
  }

  HRESULT STDMETHODCALLTYPE get_Count(LONG* out) override {
    return Get(out, [](Members& c) { return LONG{c.Count()}; });
  }

  HRESULT STDMETHODCALLTYPE Item(VARIANT index, VARIANT* out) override {
    if (!out) return E_POINTER;
    // out is initialised before Call, so it holds an empty VARIANT even when the lookup throws.
    VariantInit(out);
    return Call([&] { MemberToVariant(core().Item(PositionOf(core(), index)), out); });
  }

  HRESULT STDMETHODCALLTYPE Remove(VARIANT index) override {
    return Call([&] { core().Remove(PositionOf(core(), index)); });
  }

  HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** out) override {
    return Get(out, [](Members& c) { return NewEnumerator(c).detach(); });
  }
};

}  // namespace

std::unique_ptr<PeerBase> MakeCollectionPeer(Members& collection) {
  return std::make_unique<CollectionObject>(collection);
}

}  // namespace pelmet::dll
