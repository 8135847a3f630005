#include "forms/form_choice.hpp"

#include <cstddef>
#include <utility>

#include "forms/block_verdict.hpp"
#include "forms/form_filling.hpp"

namespace pelmet::tool {

namespace {

// How many blocks after `first` bear the chosen name, each read as any block
// is, so that the name is the one the reading finds.
std::size_t LaterFormsNamed(const std::vector<TextView>& blocks, std::size_t first, const FormChoice& choice,
                            const CodePage& codePage) {
  std::size_t count = 0;
  for (std::size_t i = first + 1; i < blocks.size(); ++i)
    if (choice.MatchesName(ReadAndJudgeBlock(blocks[i], codePage).form->Name())) ++count;
  return count;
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
      if (const std::size_t later = LaterFormsNamed(blocks, i, choice, codePage))
        *warning = std::to_string(later + 1) + " forms are " + choice.Describe().substr(5) +
                   "; the first, form " + std::to_string(i + 1) + ", is used";
    if (!read.verdict.Accepted() && !options.fillSteps.empty())
      return choice.Describe() + " was not accepted (" + ReasonText(read.verdict) + "), so it cannot be filled";
    try {
      for (const FillStep& step : options.fillSteps)
        ApplyFillStep(*read.form, shown && !options.showSecrets ? Masked(step) : step);
    } catch (const FillError& error) {
      return choice.Describe() + ": " + error.what();
    }
    return ChosenForm{static_cast<int>(i + 1), std::move(read)};
  }
  return "the page has no " + choice.Describe();
}

}  // namespace pelmet::tool
