// The --form form of a page read by browser rules, filled as the command
// line asks, with the submit button and files it is sent with.
#pragma once

#include <string>
#include <variant>

#include "browser/submitter_choice.hpp"
#include "cli/command_line.hpp"
#include "pelmet/browser_forms.hpp"

namespace pelmet::tool {

struct ChosenBrowserForm {
  std::size_t number;    // from 1
  BrowserForm form;      // filled
  BrowserSubmission submission;  // its submitter points into `form`
  bool sends = true;     // false: pressing Enter sends nothing (a disabled default button)
  std::string how;       // how the submitter was chosen, or why nothing is sent
};

// The --form form (by number, else name, else id), filled by the fill
// steps (a secret value as "***" when `shown` and not --show-secrets), its
// --attach files chosen and its submitter picked. Returns the line saying
// why it cannot be had instead. `warning`, when given, gets the line saying
// that several forms bear the chosen name.
std::variant<ChosenBrowserForm, std::string> ChooseBrowserForm(const BrowserPage& page, const Options& options,
                                                               bool shown, std::string* warning = nullptr);

// The index of the --form form among the page's forms, or nothing.
std::optional<std::size_t> FindBrowserForm(const BrowserPage& page, const FormChoice& choice);

}  // namespace pelmet::tool
