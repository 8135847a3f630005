// The one form a run asks for with --form or --form-name, found on the page
// and filled as the command line asks.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.hpp"
#include "forms/block_reading.hpp"
#include "pelmet/code_page.hpp"
#include "pelmet/text.hpp"

namespace pelmet::tool {

struct ChosenForm {
  int index;  // from 1
  ReadBlock read;
};

// The --form block, filled as the command line asks: a value from
// --set-env or --set-file as it is (`shown` false), or, for output, as
// "***" unless --show-secrets. Returns the line saying why it cannot be
// had instead. `warning`, when given, gets the line saying that several
// forms bear the chosen name.
std::variant<ChosenForm, std::string> ChooseForm(const std::vector<TextView>& blocks, const Options& options,
                                                 const CodePage& codePage, bool shown, std::string* warning = nullptr);

}  // namespace pelmet::tool
