// One control of a form: a field, a checkbox, a radio group, a list or a text area.
#pragma once

#include "pelmet/collection.hpp"
#include "pelmet/object.hpp"
#include "pelmet/text.hpp"

namespace pelmet {

class HTMLFormElement final : public Object {
 public:
  // Texts are put by building a new string and moving it in: cheaper, for
  // the parser's short texts, than assigning from a view in place.
  const Text& ElementType() const noexcept { return elementType_; }
  void PutElementType(TextView value) { elementType_ = Text(value); }

  const Text& Name() const noexcept { return name_; }
  void PutName(TextView value) { name_ = Text(value); }

  const Text& Value() const noexcept { return value_; }
  void PutValue(TextView value) { value_ = Text(value); }

  std::int32_t Maxlength() const noexcept { return maxlength_; }
  void PutMaxlength(std::int32_t value) noexcept { maxlength_ = value; }

  VBool Checked() const noexcept { return checked_; }
  void PutChecked(VBool value) noexcept { checked_ = value; }

  // Never null: an unset field gets a new empty collection on first read.
  const Ref<Collection>& Options();
  void PutOptions(Ref<Collection> value) noexcept { options_ = std::move(value); }
  // The collection Options would give, or null where Options would create
  // one: for readers that must not change the element or pay for an empty list.
  const Collection* OptionsIfSet() const noexcept { return options_.get(); }

  VBool Multiple() const noexcept { return multiple_; }
  void PutMultiple(VBool value) noexcept { multiple_ = value; }

 private:
  Text elementType_;
  Text name_;
  Text value_;
  std::int32_t maxlength_ = 0;
  VBool checked_ = kFalse;
  Ref<Collection> options_;
  VBool multiple_ = kFalse;
};

}  // namespace pelmet
