/*
 * Builds the shared page state that the browser form objects hold, and turns a script's choice of
 * submit button and chosen files into what a form sends. Read parses the text once and fixes its
 * encoding, falling back to UTF-8 when none is given. ChooseButton picks the submitter, or null,
 * and throws for a bad request. SubmissionOf then pairs that submitter with one file entry for
 * each control of the form that has a non-empty path in state.files.
 */
#include "web_client/browser_page.hpp"

#include <windows.h>

#include <string>

#include "pelmet/browser_filling.hpp"
#include "pelmet/error.hpp"
#include "web_client/web_errors.hpp"

namespace pelmet::dll {

namespace {

// Converts UTF-16 text to UTF-8 in two passes: the first call, with no buffer, returns the byte
// count, and the second fills a string of exactly that size. Empty text returns early, so neither
// call is made with a length of 0.
std::string Utf8(TextView text) {
  if (text.empty()) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, size, out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace

std::shared_ptr<BrowserPageState> BrowserPageState::Read(TextView text, TextView url, const Charset* encoding) {
  auto state = std::make_shared<BrowserPageState>();
  state->page = ReadBrowserPage(text);
  state->url = Text(url);
  state->encoding = encoding ? encoding : CharsetByLabel("utf-8");
  return state;
}

// A Text request tries three matches in order. First a submit button with that name, then one with
// that value, then NAME=VALUE split at the first '='. For example, "go=Next" looks for name "go"
// with value "Next" only after no button is named or valued "go=Next".
const BrowserControl* ChooseButton(const BrowserForm& form, const ButtonRequest& request, TextView pageUrl) {
  const auto refuse = [&](const std::string& why) {
    return MakeWebError(WebError::FormNotSubmittable, why, pageUrl);
  };
  switch (request.kind) {
    case ButtonRequest::Kind::None: return nullptr;
    case ButtonRequest::Kind::Enter: {
      const BrowserControl* button = form.DefaultButton();
      // A form without a default button returns null here and is sent without a submitter; only a
      // disabled default button is refused.
      if (button && button->disabled) throw refuse("Pressing Enter sends nothing: the form's default button is disabled");
      return button;
    }
    case ButtonRequest::Kind::Number: {
      const std::vector<const BrowserControl*> buttons = SubmitButtons(form);
      // Numbers count from 1, so 0 and negatives are rejected. With 3 submit buttons, 3 picks
      // buttons[2] and 4 throws.
      if (request.number < 1 || static_cast<std::size_t>(request.number) > buttons.size())
        throw refuse("The form has " + std::to_string(buttons.size()) + " submit buttons, not a number " +
                     std::to_string(request.number));
      return buttons[static_cast<std::size_t>(request.number - 1)];
    }
    case ButtonRequest::Kind::Text: break;
  }
  if (const BrowserControl* byName = FindSubmitButton(form, request.text, std::nullopt)) return byName;
  for (const BrowserControl* button : SubmitButtons(form))
    if (button->value == request.text) return button;
  const std::size_t equals = request.text.find(u'=');
  if (equals != Text::npos)
    if (const BrowserControl* pair =
            FindSubmitButton(form, TextView(request.text).substr(0, equals), request.text.substr(equals + 1)))
      return pair;
  // The requested text is converted to UTF-8 only so it can appear in the error message.
  throw refuse("No submit button of the form has that name or value (\"" + Utf8(request.text) + "\")");
}

BrowserSubmission SubmissionOf(const BrowserPageState& state, std::size_t form, const BrowserControl* submitter) {
  BrowserSubmission submission;
  submission.submitter = submitter;
  const BrowserForm& read = state.page.forms.at(form);
  // state.files is keyed by (form, control index), so entries of other forms are skipped, and an
  // empty path counts as no file chosen.
  for (const auto& [where, path] : state.files) {
    if (where.first != form || path.empty()) continue;
    // The name sent is what follows the last backslash or slash, so C:\docs\a.txt gives a.txt; a
    // path with neither is used whole. The full path goes along as UTF-8.
    const std::size_t slash = path.find_last_of(u"\\/");
    const Text name = slash == Text::npos ? path : path.substr(slash + 1);
    const std::string utf8Name = Utf8(name);
    // The control's name comes from the read form; an index past its controls makes at() throw.
    submission.files.push_back(
        {read.controls.at(where.second).name, FormFile{name, TypeOfFileName(utf8Name), Utf8(path)}});
  }
  return submission;
}

}  // namespace pelmet::dll
