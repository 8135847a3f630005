/*
 * VariantItem keeps a dereferenced copy of a client's value and reads its properties by name
 * through late binding. It converts the result with ValueAsTruth or ValueAsText.
 */
#include "html_form/foreign_item.hpp"

#include "com/conversions.hpp"
#include "com/errors.hpp"
#include "com/late_bound.hpp"
#include "pelmet/error.hpp"

namespace pelmet::dll {

VariantItem::VariantItem(const VARIANT& value) {
  ThrowIfFailed(VariantCopyInd(value_.get(), const_cast<VARIANT*>(&value)));
}

Variant VariantItem::Property(TextView name) const {
  // A non-object value is error 424 and a null object is 91. An IUnknown that has no IDispatch is
  // 438.
  if (value_->vt != VT_DISPATCH && value_->vt != VT_UNKNOWN) throw AutomationError::ObjectRequired();
  if (!value_->punkVal) throw AutomationError::ObjectVariableNotSet();
  ComPtr<IDispatch> object = value_->vt == VT_DISPATCH
                                 ? ComPtr<IDispatch>(value_->pdispVal)
                                 : ComPtr<IUnknown>(value_->punkVal).As<IDispatch>();
  if (!object) throw AutomationError::NoSuchMember();
  return GetProperty(object.get(), name);
}

bool VariantItem::PropertyAsTruth(TextView name) const {
  return ValueAsTruth(*Property(name).get());
}

Text VariantItem::PropertyAsText(TextView name) const {
  return ValueAsText(*Property(name).get());
}

}  // namespace pelmet::dll
