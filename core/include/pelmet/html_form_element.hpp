// One control of a form: a field, a checkbox, a radio group, a list or a text area.
#pragma once

#include <cstdint>
#include <utility>

#include "pelmet/collection.hpp"
#include "pelmet/object.hpp"
#include "pelmet/text.hpp"

namespace pelmet {

class HTMLFormElement final : public Object {
 public:
  HTMLFormElement() = default;
  // A control as the form read it from its block.
  HTMLFormElement(TextView elementType, TextView name, TextView value, std::int32_t maxlength, VBool checked,
                  VBool multiple, Ref<Collection> options)
      : elementType_(elementType),
        name_(name),
        value_(value),
        maxlength_(maxlength),
        checked_(checked),
        options_(std::move(options)),
        multiple_(multiple) {}

  // Texts are put by building a new string and moving it in: cheaper, for
  // short texts, than assigning from a view in place.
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
  // Whether Options holds any member, asked without making a list: a
  // control with nothing to choose from is passed over.
  bool HasOptions() const noexcept { return options_ && options_->Count() > 0; }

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
