#include "conversions.hpp"

#include "com_ptr.hpp"
#include "errors.hpp"
#include "pelmet/error.hpp"

namespace pelmet::server {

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

Text ValueAsText(const VARIANT& value) {
  return ToText(ChangeType(Plain(value), VT_BSTR)->bstrVal);
}

bool ValueAsTruth(const VARIANT& value) {
  Variant plain = Plain(value);
  if (plain->vt == VT_NULL) return false;
  return ChangeType(std::move(plain), VT_BOOL)->boolVal != VARIANT_FALSE;
}

}  // namespace pelmet::server
