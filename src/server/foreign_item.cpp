#include "foreign_item.hpp"

#include "errors.hpp"
#include "late_bound.hpp"
#include "pelmet/error.hpp"

namespace pelmet::server {

VariantItem::VariantItem(const VARIANT& value) {
  ThrowIfFailed(VariantCopyInd(value_.get(), const_cast<VARIANT*>(&value)));
}

Variant VariantItem::Property(TextView name) const {
  ComPtr<IDispatch> object;
  if (value_->vt == VT_DISPATCH) {
    object = ComPtr<IDispatch>(value_->pdispVal);
  } else if (value_->vt == VT_UNKNOWN && value_->punkVal) {
    object = ComPtr<IUnknown>(value_->punkVal).As<IDispatch>();
  }
  if (!object) throw AutomationError::ObjectRequired();
  return GetProperty(object.get(), name);
}

bool VariantItem::PropertyAsTruth(TextView name) const {
  Variant value = Property(name);
  if (value->vt == VT_NULL) return false;
  Variant truth;
  ThrowIfFailed(VariantChangeType(truth.get(), value.get(), 0, VT_BOOL));
  return truth->boolVal != VARIANT_FALSE;
}

Text VariantItem::PropertyAsText(TextView name) const {
  Variant value = Property(name);
  Variant text;
  ThrowIfFailed(VariantChangeType(text.get(), value.get(), 0, VT_BSTR));
  return ToText(text->bstrVal);
}

}  // namespace pelmet::server
