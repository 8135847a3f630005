/*
 * Holds the tool's one table of options and answers questions about it. The table gives each
 * option's names, the argument it shows, its group, its help line, how bash completes its value
 * and whether it stays hidden. The help text and the completion script are printed from this
 * table. LongName takes the name after the last comma. NamesAnOption tells whether an argument
 * spells any option, with or without `=value`. OptionNamed looks an entry up by its long name.
 */
#include "cli/option_table.hpp"

#include <stdexcept>

namespace pelmet::tool {

namespace {

using enum OptionGroup;

// The help prints entries in this order and starts a titled group whenever the group changes, so a
// group's entries must stay next to each other. An empty argument means the option takes none.
// Entries that give no completion kind get Completion::None and no words. --bash-completion is
// marked hidden, so it stays out of both the help and the completion script.
constexpr OptionEntry kOptions[] = {
    {"FILE", "FILE|URL...", Pages,
     "Page files to read (- for standard input), or http:// and https:// addresses to fetch", Completion::Files},
    {"--files-from", "LIST", Pages, "Also read the pages LIST names, one a line (- for standard input)",
     Completion::Files},
    {"--json", "", Pages, "Print a JSON document for each page"},
    {"--jsonl", "", Pages, "Print a JSON object a line for each form, with its page"},
    {"--warc", "", Pages,
     "Read each FILE as a web archive (WARC, plain or .warc.gz) and describe the forms of every HTML response in "
     "it, a JSON line each (as --jsonl) with the record's address, date and id"},
    {"--rules", "browser|component", Pages,
     "Read and send forms as a browser does (browser, the default) or as Pelmet.HTMLForm does (component)",
     Completion::Words, "browser component"},
    {"--encoding", "LABEL", Pages,
     "Read pages in this encoding (latin1, sjis, cp1251, ...) unless they start with a byte-order mark"},
    {"--codepage", "NUMBER", Pages,
     "With --rules component: escape queries in this code page instead of the page's (the numbers are in "
     "man pelmet)"},
    {"-q,--quiet", "", Pages, "Leave warnings off standard error; errors are still shown"},

    {"--form", "N|NAME|ID", Form, "Only this form: its number (from 1), NAME or id; the fills apply to it"},
    {"--form-name", "NAME", Form, "Only the form with this NAME, even one written like a number"},
    {"--set", "NAME=VALUE", Form, "Set a text-like control; NAME[N] is the N-th control of that name (from 1)"},
    {"--set-env", "NAME=VARIABLE", Form, "Set a control to an environment variable's value, shown as ***"},
    {"--set-file", "NAME=PATH", Form,
     "Set a control to a file's contents (- standard input; one line break at the end dropped), shown as ***"},
    {"--check", "NAME", Form, "Check a checkbox"},
    {"--uncheck", "NAME", Form, "Uncheck a checkbox"},
    {"--select", "NAME=VALUE", Form,
     "Select an option of a list (by value, else text), a radio button or a checkbox of that value"},
    {"--deselect", "NAME=VALUE", Form, "Unselect an option of a list, or a checkbox of that value"},
    {"--attach", "NAME=PATH", Form, "Choose the file at PATH for the file control NAME (again for more files)"},
    {"--data", "NAME=VALUE", Form, "Send NAME=VALUE too, after the form's own fields (again for more)"},
    {"--press", "N|NAME|NAME=VALUE|none", Form,
     "Send by this submit button: its number (from 1), NAME, NAME=VALUE, or none; by default as pressing Enter "
     "in a field"},

    {"--submit", "", Send, "Send the form's request and describe the page that answers"},
    {"--curl", "", Send, "Print the curl command that sends the form's request, instead of sending it"},
    {"--query", "", Send, "Print only the form's query: its fields url-encoded, as a GET sends them"},
    {"--action", "URL", Send, "Send the form to this address instead of its action"},
    {"--show-secrets", "", Send, "Show --set-env and --set-file values instead of ***"},
    {"--base", "URL", Send, "The address a page file came from, for its actions and the Referer"},
    {"--output", "FILE", Send,
     "Save the fetched page or the answer to FILE (- standard output) instead of describing it", Completion::Files},
    {"--cookie-jar", "FILE", Send, "Read cookies from FILE before the first request and save them after the last",
     Completion::Files},

    {"-H,--header", "LINE", Web, "Send this header line (\"Name: value\") with every request (again for more)"},
    {"-u,--user", "NAME:PASSWORD", Web, "Log in with basic authentication; the password is shown as ***"},
    {"--user-env", "NAME:VARIABLE", Web, "As --user, the password an environment variable's value"},
    {"--user-file", "NAME:PATH", Web,
     "As --user, the password a file's contents (- standard input; one line break at the end dropped)"},
    {"--proxy", "URL", Web, "Send requests through this proxy (by default as the http_proxy, https_proxy and "
                            "no_proxy variables say)"},
    {"-v,--verbose", "", Web, "Show the exchange on standard error: each request's lines, each answer's status "
                              "and headers, the redirects followed"},
    {"-i,--include", "", Web, "With --output: the answer's status line and headers before its body"},
    {"--timeout", "SECONDS", Web, "Give up on a request not done in SECONDS, redirects and all (default 30)"},
    {"--insecure", "", Web, "Read https pages without checking the certificate: unsafe, anyone on the way may read "
                            "and change them"},

    {"-h,--help", "", Information, "Print this help and exit"},
    {"-V,--version", "", Information, "Print the version and exit"},
    {"--bash-completion", "", Information, "Print the bash completion script and exit", Completion::None, {}, true},
};

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const OptionEntry> OptionTable() { return kOptions; }

// Text after the last comma: "-V,--version" gives "--version"; a single name such as "--json" or
// "FILE" comes back as it is.
std::string_view LongName(const OptionEntry& entry) {
  const std::size_t comma = entry.names.rfind(',');
  return comma == std::string_view::npos ? entry.names : entry.names.substr(comma + 1);
}

// Only the part before the first '=' is compared, so "--set=a=b" is checked as "--set". A lone "-"
// (standard input) matches no name and gives false.
bool NamesAnOption(std::string_view argument) {
  if (!argument.starts_with('-')) return false;
  const std::string_view name = argument.substr(0, argument.find('='));
  bool named = false;
  // Every entry is scanned even after a match; `named` only turns true and never back.
  for (const OptionEntry& entry : kOptions) ForEachName(entry, [&](std::string_view each) { named = named || each == name; });
  return named;
}

// Matches long names only, so "-V" finds nothing. A missing name throws std::logic_error, a
// mistake in the caller. main's handlers take std::runtime_error and its kinds, so this error is
// not caught there.
const OptionEntry& OptionNamed(std::string_view longName) {
  for (const OptionEntry& entry : kOptions)
    if (LongName(entry) == longName) return entry;
  throw std::logic_error("no option " + std::string(longName) + " in the table");
}

}  // namespace pelmet::tool
