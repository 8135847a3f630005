// An input element's type and value as browsers take them from its
// attributes: the type keyword (an unknown one is "text"), and the value
// sanitization algorithm of each type.
#pragma once

#include <optional>

#include "pelmet/text.hpp"

namespace pelmet::browser {

// The type state's keyword of a type attribute: lower-cased; "text" for a
// missing or unknown one.
Text InputType(const std::optional<Text>& typeAttribute);

struct InputAttributes {
  std::optional<Text> value;
  std::optional<Text> min;
  std::optional<Text> max;
  std::optional<Text> step;
  bool multiple = false;
};

// The value an untouched input of this type (a keyword from InputType) has:
// its value attribute sanitized as its type says, or the default a type
// gives (range's midpoint, color's black). Checkbox, radio, hidden and the
// buttons keep the attribute as written; file inputs have none.
Text SanitizedInputValue(TextView type, const InputAttributes& attributes);

// Whether `text` is a valid floating-point number of HTML ("-1.5e3", ".5";
// not "+1", "1.", " 1").
bool IsValidFloatingPointNumber(TextView text) noexcept;

}  // namespace pelmet::browser
