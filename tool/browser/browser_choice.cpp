#include "browser/browser_choice.hpp"

#include <algorithm>
#include <filesystem>

#include "browser/browser_filling.hpp"
#include "io/utf8.hpp"
#include "output/readable_text.hpp"
#include "pelmet/browser_filling.hpp"

namespace pelmet::tool {

std::optional<std::size_t> FindBrowserForm(const BrowserPage& page, const FormChoice& choice) {
  for (std::size_t i = 0; i < page.forms.size(); ++i)
    if (choice.MatchesNumber(i + 1) || choice.MatchesName(page.forms[i].name)) return i;
  for (std::size_t i = 0; i < page.forms.size(); ++i)
    if (choice.MatchesId(page.forms[i].id)) return i;
  return std::nullopt;
}

std::variant<ChosenBrowserForm, std::string> ChooseBrowserForm(const BrowserPage& page, const Options& options,
                                                               bool shown, std::string* warning) {
  const std::optional<std::size_t> index = FindBrowserForm(page, *options.form);
  if (!index) return "the page has no " + options.form->Describe();
  if (warning && !options.form->ByNumber()) {
    std::size_t named = 0, next = 0;
    for (std::size_t i = *index; i < page.forms.size(); ++i)
      if (options.form->MatchesName(page.forms[i].name) && ++named == 2) next = i + 1;
    if (named > 1)
      *warning = std::to_string(named) + " forms are " + options.form->Describe().substr(5) + "; the first, form " +
                 std::to_string(*index + 1) + ", is used (--form " + std::to_string(next) + " takes the next)";
  }
  ChosenBrowserForm chosen{*index + 1, page.forms[*index], {}, true, {}};
  try {
    for (const FillStep& step : options.fillSteps)
      ApplyBrowserFillStep(chosen.form, shown && !options.showSecrets ? Masked(step) : step);
  } catch (const FillError& error) {
    return options.form->Describe() + ": " + error.what();
  }
  for (const auto& attachment : options.attachments) {
    const std::string& name = attachment.first;
    const std::string& path = attachment.second;
    const Text controlName = DecodeUtf8(name);
    const bool control = std::any_of(chosen.form.controls.begin(), chosen.form.controls.end(), [&](const BrowserControl& c) {
      return c.tag == u"input" && c.type == u"file" && c.name == controlName;
    });
    if (!control) return options.form->Describe() + ": the form has no file control named " + Quoted(DecodeUtf8(name));
    const std::filesystem::path file(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
      return "--attach " + QuotedArgument(name + '=' + path) + ": no such file";
    chosen.submission.files.push_back(
        {DecodeUtf8(name), FormFile{DecodeUtf8(file.filename().string()), TypeOfFileName(file.filename().string()), path}});
  }
  // --data: fields the form does not have, sent after its own as hidden
  // inputs at its end would be.
  for (const auto& [name, value] : options.extraFields) {
    BrowserControl field;
    field.tag = u"input";
    field.type = u"hidden";
    field.name = name;
    field.value = value;
    chosen.form.controls.push_back(std::move(field));
  }
  std::variant<Submitter, std::string> submitter = ChooseSubmitter(chosen.form, options.press);
  if (std::string* refusal = std::get_if<std::string>(&submitter)) {
    if (options.press) return *refusal;
    chosen.sends = false;
    chosen.how = std::move(*refusal);
  } else {
    chosen.submission.submitter = std::get<Submitter>(submitter).control;
    chosen.how = std::move(std::get<Submitter>(submitter).how);
  }
  // --action: the address the form goes to, over the submitter's formaction too.
  if (options.action) {
    const Text action = DecodeUtf8(*options.action);
    chosen.form.action = action;
    for (BrowserControl& control : chosen.form.controls)
      if (control.formAction) control.formAction = action;
  }
  return chosen;
}

}  // namespace pelmet::tool
