// One choice of a selection list, or one button of a radio group.
#pragma once

#include "pelmet/object.hpp"
#include "pelmet/text.hpp"

namespace pelmet {

class OptVal final : public Object {
 public:
  OptVal() = default;
  // A choice as the form read it from its block.
  OptVal(VBool selected, TextView value, TextView text) : selected_(selected), value_(value), text_(text) {}

  // Texts are put by building a new string and moving it in: cheaper, for
  // short texts, than assigning from a view in place.
  VBool Selected() const noexcept { return selected_; }
  void PutSelected(VBool value) noexcept { selected_ = value; }

  const pelmet::Text& Value() const noexcept { return value_; }
  void PutValue(TextView value) { value_ = pelmet::Text(value); }

  const pelmet::Text& Text() const noexcept { return text_; }
  void PutText(TextView value) { text_ = pelmet::Text(value); }

 private:
  VBool selected_ = kFalse;
  pelmet::Text value_;
  pelmet::Text text_;
};

}  // namespace pelmet
