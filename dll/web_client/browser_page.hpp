// The forms of the page a web client holds, read by browser rules, as its
// script objects share them: filled in place, sent from here.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "pelmet/browser_forms.hpp"
#include "pelmet/charset_labels.hpp"
#include "pelmet/text.hpp"

namespace pelmet::dll {

struct BrowserPageState {
  BrowserPage page;
  Text url;                                 // where the page came from (after redirects)
  const Charset* encoding = nullptr;        // what its bytes were read in
  std::map<std::pair<std::size_t, std::size_t>, Text> files;  // (form, control) -> the path chosen

  // Reads `text`, the page at `url` read in `encoding` (UTF-8 when null).
  static std::shared_ptr<BrowserPageState> Read(TextView text, TextView url, const Charset* encoding);
};

// Which submit button a script asks for: pressing Enter (nothing given),
// none (0), the N-th submit button, or one by name, else by value, else by
// NAME=VALUE.
struct ButtonRequest {
  enum class Kind { Enter, None, Number, Text } kind = Kind::Enter;
  long number = 0;
  Text text;
};

// The submitter of the form for that request (null: sent without one).
// Throws AutomationError 31009 for a button the form lacks or a disabled
// default button (pressing Enter then sends nothing).
const BrowserControl* ChooseButton(const BrowserForm& form, const ButtonRequest& request, TextView pageUrl);

// The submission of form `form` with `submitter`: the files chosen for its
// file controls (name from the path, type from its extension).
BrowserSubmission SubmissionOf(const BrowserPageState& state, std::size_t form, const BrowserControl* submitter);

}  // namespace pelmet::dll
