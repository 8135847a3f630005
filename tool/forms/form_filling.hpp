// Filling a form's controls from the command line before its query is built.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "pelmet/html_form.hpp"

namespace pelmet::tool {

// A name or value the form does not have; the message says which.
class FillError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FillStep {
  enum class Kind { Set, Check, Uncheck, Select, Deselect };
  Kind kind;
  // A control's name, or NAME[N] for the N-th control of that name (from 1,
  // counting controls of every kind in the form's order) when the form has
  // no control named NAME[N] itself.
  Text name;
  Text value;  // Set, Select and Deselect only
  bool secret = false;  // a value from --set-env or --set-file, which output shows as ***
};

// The step as output shows it: a secret value replaced by "***".
FillStep Masked(const FillStep& step);

// NAME[N]: the name and N, when the text ends with "[" digits "]" and N is
// at least 1.
struct Addressed {
  Text name;
  std::size_t number;
};
std::optional<Addressed> SplitAddress(const Text& text);

// Applies one step. Without an [N], to the first control of that name that
// it fits: Set fits a control whose own value is submitted (not a checkbox,
// list, radio group, submit or reset button); Check and Uncheck a checkbox;
// Select and Deselect a list or radio group. Select selects the option with
// that value, or else the first one with that text, and unselects the
// others unless the list is Multiple; Deselect unselects that option only.
// Throws FillError.
void ApplyFillStep(HTMLForm& form, const FillStep& step);

}  // namespace pelmet::tool
