/*
 * Picks the submit button that sends a form: without --press the default button, else the button
 * --press names by number, NAME, NAME=VALUE or "none". A Submitter carries the button, or null,
 * with text saying how it was chosen; a string result is the reason nothing can be sent. Buttons
 * are numbered from 1 in the order SubmitButtons returns them.
 */
#include "browser/submitter_choice.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "cli/command_line.hpp"
#include "io/utf8.hpp"
#include "output/readable_text.hpp"
#include "pelmet/browser_filling.hpp"

namespace pelmet::tool {

namespace {

std::string ButtonName(std::size_t number) { return "submit button " + std::to_string(number); }

}  // namespace

std::variant<Submitter, std::string> ChooseSubmitter(const BrowserForm& form, const std::optional<std::string>& press) {
  const std::vector<const BrowserControl*> buttons = SubmitButtons(form);
  // The 1-based position of `button` in `buttons`.
  auto numberOf = [&](const BrowserControl* button) {
    return static_cast<std::size_t>(std::find(buttons.begin(), buttons.end(), button) - buttons.begin()) + 1;
  };
  if (!press) {
    const BrowserControl* button = form.DefaultButton();
    if (!button) return Submitter{nullptr, "pressing Enter: the form has no default button"};
    // A disabled default button stops the send entirely, whereas having no default button sends
    // the form without a submitter.
    if (button->disabled) return std::string("pressing Enter sends nothing: the form's default button is disabled");
    return Submitter{button, "pressing Enter: the default button, " + ButtonName(numberOf(button))};
  }
  const std::string& argument = *press;
  if (argument == "none") return Submitter{nullptr, "no submit button (--press none)"};
  // An all-digit argument is a number: "02" is button 2. A number too large for size_t leaves
  // `number` at 0 and is refused below.
  if (!argument.empty() && argument.find_first_not_of("0123456789") == std::string::npos) {
    std::size_t number = 0;
    std::from_chars(argument.data(), argument.data() + argument.size(), number);
    if (number == 0 || number > buttons.size())
      return "--press " + argument + ": the form has " + std::to_string(buttons.size()) + " submit button" +
             (buttons.size() == 1 ? "" : "s");
    return Submitter{buttons[number - 1], ButtonName(number)};
  }
  // Split at the first "=": "go=a=b" is name "go" with value "a=b", and a name with no "=" carries
  // no value to match.
  const std::size_t equals = argument.find('=');
  const Text name = DecodeUtf8(argument.substr(0, equals));
  const std::optional<Text> value =
      equals == std::string::npos ? std::nullopt : std::optional<Text>(DecodeUtf8(argument.substr(equals + 1)));
  if (const BrowserControl* button = FindSubmitButton(form, name, value))
    return Submitter{button, ButtonName(numberOf(button)) + " " + Quoted(button->name)};
  return "--press " + QuotedArgument(argument) + ": no submit button of the form has that name" +
         (value ? " and value" : "");
}

}  // namespace pelmet::tool
