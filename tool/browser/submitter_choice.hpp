// --press: which submit button sends a form read by browser rules.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "pelmet/browser_forms.hpp"

namespace pelmet::tool {

struct Submitter {
  const BrowserControl* control = nullptr;  // null: the form is sent without one
  std::string how;                          // for output: "pressing Enter", "submit button 2", ...
};

// The submitter of `form`: without --press, what pressing Enter in a field
// sends (the default button, or none when the form has no submit button);
// else the button --press names: its number among the form's submit buttons
// (from 1, in tree order), its NAME, NAME=VALUE, or "none". Returns why
// nothing is sent: a --press that names no button of the form, a disabled
// default button.
std::variant<Submitter, std::string> ChooseSubmitter(const BrowserForm& form, const std::optional<std::string>& press);

}  // namespace pelmet::tool
