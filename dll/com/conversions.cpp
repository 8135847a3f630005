#include "com/conversions.hpp"

#include "com/errors.hpp"
#include "pelmet/error.hpp"

namespace pelmet::dll {

namespace {

// The value itself (references followed); Nothing cannot be converted.
Variant Plain(const VARIANT& value) {
  Variant plain;
  ThrowIfFailed(VariantCopyInd(plain.get(), const_cast<VARIANT*>(&value)));
  if ((plain->vt == VT_DISPATCH || plain->vt == VT_UNKNOWN) && !plain->punkVal)
    throw AutomationError::ObjectVariableNotSet();
  return plain;
}

Variant ChangeType(Variant plain, VARTYPE type) {
  Variant converted;
  ThrowIfFailed(VariantChangeTypeEx(converted.get(), plain.get(), LOCALE_USER_DEFAULT,
                                    VARIANT_ALPHABOOL | VARIANT_LOCALBOOL, type));
  return converted;
}

}  // namespace

BSTR* StringSlotOf(VARIANT& value) noexcept {
  switch (value.vt) {
    case VT_BSTR:
      return &value.bstrVal;
    case VT_BYREF | VT_BSTR:
      return value.pbstrVal;
    case VT_BYREF | VT_VARIANT:
      return value.pvarVal && value.pvarVal->vt == VT_BSTR ? &value.pvarVal->bstrVal : nullptr;
    default:
      return nullptr;
  }
}

TextOfValue::TextOfValue(const VARIANT& value) {
  // A string converts to itself: read it in place. The conversion would copy
  // it three times (the dereferenced value, the converted one, the result).
  if (const BSTR* slot = StringSlotOf(const_cast<VARIANT&>(value))) {
    view_ = ViewOf(*slot);
    return;
  }
  ChangeType(Plain(value), VT_BSTR).DetachTo(converted_.put());
  view_ = ViewOf(converted_->bstrVal);
}

Text ValueAsText(const VARIANT& value) { return Text(TextOfValue(value).View()); }

bool ValueAsTruth(const VARIANT& value) {
  Variant plain = Plain(value);
  if (plain->vt == VT_NULL) return false;
  return ChangeType(std::move(plain), VT_BOOL)->boolVal != VARIANT_FALSE;
}

}  // namespace pelmet::dll
