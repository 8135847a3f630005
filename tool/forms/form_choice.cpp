#include "forms/form_choice.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "forms/block_verdict.hpp"
#include "forms/code_page_check.hpp"
#include "forms/form_filling.hpp"
#include "io/utf8.hpp"
#include "output/readable_text.hpp"
#include "pelmet/html_form_element.hpp"
#include "pages/page_loading.hpp"

namespace pelmet::tool {

namespace {

// The numbers (from 1) of the blocks after `first` that bear the chosen
// name, each read as any block is, so that the name is the one the reading
// finds.
std::vector<std::size_t> LaterFormsNamed(const std::vector<TextView>& blocks, std::size_t first,
                                         const FormChoice& choice, const CodePage& codePage) {
  std::vector<std::size_t> numbers;
  for (std::size_t i = first + 1; i < blocks.size(); ++i)
    if (choice.MatchesName(ReadAndJudgeBlock(blocks[i], codePage).form->Name())) numbers.push_back(i + 1);
  return numbers;
}

// The warning for fields whose characters the query sends as "?": the
// form's after the fills, and those a secret fills (shown as *** in the
// form, but sent as it is).
std::string UnheldCharactersWarning(HTMLForm& form, const Options& options, const CodePage& codePage,
                                    const std::string& described) {
  std::vector<Text> fields = FieldsCodePageCannotHold(form, codePage);
  for (const FillStep& step : options.fillSteps)
    if (step.secret && !CodePageHolds(codePage, step.value) &&
        std::find(fields.begin(), fields.end(), step.name) == fields.end())
      fields.push_back(step.name);
  if (fields.empty()) return {};
  std::string names;
  for (const Text& field : fields) names += (names.empty() ? "" : ", ") + Quoted(field);
  return described + ": the queries' code page cannot hold characters of " + names +
         ", which are sent as \"?\" (--rules browser sends them as &#N;)";
}

}  // namespace

std::variant<ChosenForm, std::string> ChooseForm(const std::vector<TextView>& blocks, const Options& options,
                                                 const CodePage& codePage, bool shown, std::string* warning) {
  const FormChoice& choice = *options.form;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (choice.ByNumber() && !choice.MatchesNumber(i + 1)) continue;
    ReadBlock read = ReadAndJudgeBlock(blocks[i], codePage);
    if (!choice.ByNumber() && !choice.MatchesName(read.form->Name())) continue;
    if (warning && !choice.ByNumber())
      if (const std::vector<std::size_t> later = LaterFormsNamed(blocks, i, choice, codePage); !later.empty())
        *warning = std::to_string(later.size() + 1) + " forms are " + choice.Describe().substr(5) +
                   "; the first, form " + std::to_string(i + 1) + ", is used (--form " +
                   std::to_string(later.front()) + " takes the next)";
    if (!read.verdict.Accepted() && !options.fillSteps.empty())
      return choice.Describe() + " was not accepted (" + ReasonText(read.verdict) + "), so it cannot be filled";
    try {
      for (const FillStep& step : options.fillSteps)
        ApplyFillStep(*read.form, shown && !options.showSecrets ? Masked(step) : step);
    } catch (const FillError& error) {
      return choice.Describe() + ": " + error.what();
    }
    // --data: fields the form does not have, sent after its own.
    for (const auto& [name, value] : options.extraFields)
      read.form->FormElements()->Add(MakeRef<HTMLFormElement>(u"HIDDEN", name, value, 0, kFalse, kFalse, nullptr));
    if (options.action) read.form->PutAction(DecodeUtf8(*options.action));
    if (warning && read.verdict.Accepted())
      *warning = JoinedWarnings(std::move(*warning), UnheldCharactersWarning(*read.form, options, codePage,
                                                                           "form " + std::to_string(i + 1)));
    return ChosenForm{static_cast<int>(i + 1), std::move(read)};
  }
  return "the page has no " + choice.Describe();
}

}  // namespace pelmet::tool
