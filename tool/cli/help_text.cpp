/*
 * Builds the --help text and the bash completion script by walking the option table in its order.
 * Hidden entries are skipped by both, and the FILE entry adds no option names to the completion.
 * HelpText prints a group title each time an entry's group differs from the last one. It puts each
 * option with its argument in a 28-column gutter and wraps the help into the remaining 52 columns.
 * BashCompletion collects each entry's names into three kinds of case arms: fixed words, file
 * names, or an empty reply.
 */
#include "cli/help_text.hpp"

#include <string_view>

#include "cli/option_table.hpp"

namespace pelmet::tool {

namespace {

// Help text starts at column 28 and wraps into the 52 columns left of the 80.
constexpr std::size_t kWidth = 80;
constexpr std::size_t kHelpColumn = 28;

constexpr std::string_view GroupTitle(OptionGroup group) {
  switch (group) {
    case OptionGroup::Pages: return "Pages and output:";
    case OptionGroup::Form: return "Choosing and filling a form:";
    case OptionGroup::Send: return "Sending it:";
    case OptionGroup::Web: return "Pages on the web:";
    case OptionGroup::Information: return "This help:";
  }
  // Only reached for a value outside the enumeration; that group then gets an empty title line.
  return "";
}

// `text` broken at spaces into lines of at most `width`, each after
// `indent` spaces but the first, which goes on the current line.
void AppendWrapped(std::string& out, std::string_view text, std::size_t indent, std::size_t width) {
  bool first = true;
  while (!text.empty()) {
    std::size_t end = text.size();
    // A long text breaks at the last space at or before `width`. With no such space, or only one
    // at position 0, it breaks at the first space after it, so an over-long word overruns the
    // line. Text with no space goes out whole. For example, a 60-character help with its last
    // space before 52 at 48 gives 48 characters, then a new line indented by 28.
    if (end > width) {
      end = text.rfind(' ', width);
      if (end == std::string_view::npos || end == 0) end = text.find(' ');
      if (end == std::string_view::npos) end = text.size();
    }
    if (!first) {
      out += '\n';
      out.append(indent, ' ');
    }
    out += text.substr(0, end);
    text.remove_prefix(end);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    first = false;
  }
  out += '\n';
}

std::string OptionWithArgument(const OptionEntry& entry) {
  // The positional entry shows only its argument, "FILE|URL...", not its name.
  if (entry.names == "FILE") return std::string(entry.argument);
  std::string shown;
  const std::size_t comma = entry.names.find(',');  // "-V,--version" shows as "-V, --version"
  if (comma != std::string_view::npos) {
    shown += entry.names.substr(0, comma);
    shown += ", ";
  }
  shown += LongName(entry);
  if (!entry.argument.empty()) {
    shown += ' ';
    shown += entry.argument;
  }
  return shown;
}

constexpr std::string_view kExamples =
    "Examples:\n"
    "  pelmet page.html                    the forms of a page file, their requests\n"
    "  pelmet --jsonl *.html               every form of many pages, a JSON line each\n"
    "  pelmet https://example.org/login --form 1 --set user=bob \\\n"
    "      --set-env pw=PELMET_PW --cookie-jar jar.txt --submit\n"
    "                                      log in, password from $PELMET_PW\n"
    "  pelmet page.html --form 2 --press 2 --curl --base https://example.org/\n"
    "                                      the curl command of the second button\n";

constexpr std::string_view kEnd =
    "A single-value option given twice takes the last value.\n"
    "Exit status: 0 every page described; 1 the output could not be written;\n"
    "2 the command line, or a page that could not be read, described, filled\n"
    "or sent; 3 no whole answer from the web; 4 an answer of 4xx; 5 of 5xx.\n"
    "The manual: man pelmet.\n";

void AppendListed(std::string& list, std::string_view word, char separator) {
  if (!list.empty()) list += separator;
  list += word;
}

}  // namespace

std::string HelpText() {
  std::string out =
      "Usage: pelmet [OPTIONS] FILE|URL...\n"
      "Reads the HTML forms of pages, as a browser reads them, and prepares or\n"
      "sends their requests.\n";
  bool started = false;
  // `started` forces a title before the first entry, whatever group the zero value stands for.
  OptionGroup group{};
  for (const OptionEntry& entry : OptionTable()) {
    if (entry.hidden) continue;
    if (!started || entry.group != group) {
      out += '\n';
      out += GroupTitle(entry.group);
      out += '\n';
      started = true;
      group = entry.group;
    }
    std::string line = "  " + OptionWithArgument(entry);
    // An option taking 27 or more characters with its indent would leave fewer than two spaces
    // before the help. So it gets a line of its own, and the help starts on the next line after 28
    // spaces. "  --press N|NAME|NAME=VALUE|none" is an example.
    if (line.size() + 2 > kHelpColumn) {
      out += line + '\n';
      line.clear();
    }
    line.resize(kHelpColumn, ' ');
    out += line;
    AppendWrapped(out, entry.help, kHelpColumn, kWidth - kHelpColumn);
  }
  out += '\n';
  out += kExamples;
  out += '\n';
  out += kEnd;
  return out;
}

std::string BashCompletion() {
  std::string options, fileOptions, wordCases, valueOptions;
  for (const OptionEntry& entry : OptionTable()) {
    if (entry.names == "FILE" || entry.hidden) continue;
    // Every name of an entry, short and long, is offered for `-` words. Each name also joins the
    // case arm its completion kind picks. Options that take an argument with no completion get an
    // empty reply, so bash offers no file names for their value.
    ForEachName(entry, [&](std::string_view name) {
      AppendListed(options, name, ' ');
      if (entry.completion == Completion::Files) AppendListed(fileOptions, name, '|');
      if (entry.completion == Completion::None && !entry.argument.empty()) AppendListed(valueOptions, name, '|');
      if (entry.completion == Completion::Words) {
        wordCases += "    ";
        wordCases += name;
        wordCases += ") COMPREPLY=($(compgen -W '";
        wordCases += entry.words;
        wordCases += "' -- \"$cur\")); return ;;\n";
      }
    });
  }
  // Word arms come before the file and value arms; bash's `case` takes the first pattern that
  // matches `prev`.
  return "# bash completion for pelmet, made by pelmet --bash-completion from its\n"
         "# table of options.\n"
         "_pelmet() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  case $prev in\n" +
         wordCases + "    " + fileOptions + ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n" + "    " +
         valueOptions + ") COMPREPLY=(); return ;;\n" +
         "  esac\n"
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W '" + options + "' -- \"$cur\"))\n"
         "  else\n"
         "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
         "  fi\n"
         "}\n"
         "complete -o filenames -F _pelmet pelmet\n";
}

}  // namespace pelmet::tool
