// Filling a form's controls from the command line before its query is built.
#pragma once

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
  enum class Kind { Set, Check, Uncheck, Select };
  Kind kind;
  Text name;
  Text value;  // Set and Select only
  bool secret = false;  // a value from --set-env or --set-file, which output shows as ***
};

// The step as output shows it: a secret value replaced by "***".
FillStep Masked(const FillStep& step);

// Applies one step to the first control of that name that it fits. Set
// fits a control whose own value is submitted (not a checkbox, list, radio
// group, submit or reset button); Check and Uncheck a checkbox; Select a
// list or radio group, whose option with that value is selected (the others
// unselected unless the list is Multiple). Throws FillError.
void ApplyFillStep(HTMLForm& form, const FillStep& step);

}  // namespace pelmet::tool
