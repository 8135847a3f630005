// Every option of the command line, once: the parser registers them from
// here, --help shows them from here and the bash completion is made from
// here, so that the three cannot drift apart.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace pelmet::tool {

// The groups of --help, in the manual's order.
enum class OptionGroup { Pages, Form, Send, Web, Information };

// What bash offers for an option's argument.
enum class Completion { None, Files, Words };

struct OptionEntry {
  std::string_view names;     // as the parser takes them: "-V,--version"; "FILE" for the pages
  std::string_view argument;  // "FILE", "NAME=VALUE"; empty for a flag
  OptionGroup group;
  std::string_view help;  // one or two sentences, wrapped when shown
  Completion completion = Completion::None;
  std::string_view words = {};  // for Completion::Words, separated by spaces
  bool hidden = false;          // for tools, not people: left out of --help
};

std::span<const OptionEntry> OptionTable();

// The entry of an option by its long name ("--json"), or of the pages by
// "FILE". Throws std::logic_error for a name the table does not have.
const OptionEntry& OptionNamed(std::string_view longName);

// The option's long name ("--version" of "-V,--version").
std::string_view LongName(const OptionEntry& entry);

// Calls `visit` with each of the option's names ("-V", then "--version").
template <class Visit>
void ForEachName(const OptionEntry& entry, Visit visit) {
  std::string_view names = entry.names;
  while (!names.empty()) {
    const std::size_t comma = names.find(',');
    visit(names.substr(0, comma));
    names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
  }
}

// Whether an argument is one of the options ("--form", "-q", "--json=x"),
// the way a user who left out a value wrote the next option.
bool NamesAnOption(std::string_view argument);

}  // namespace pelmet::tool
