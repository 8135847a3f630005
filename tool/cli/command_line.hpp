// The tool's command line: what a run is asked to do, or one line naming
// what is wrong with it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/form_filling.hpp"
#include "pelmet/charset_labels.hpp"
#include "pelmet/html_form.hpp"

namespace pelmet::tool {

// A command line the tool cannot run: the message names the problem in one
// line. The tool then ends with status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An argument as a usage message shows it: in double quotes, with line
// breaks and other control characters escaped, so that the message stays
// one line and sends nothing to the terminal.
std::string QuotedArgument(const std::string& argument);

// --form: a block's number (digits, from 1) or a form's NAME; --form-name:
// a form's NAME whatever it looks like (`nameOnly`).
class FormChoice {
 public:
  // Throws UsageError for an empty argument and for a number of 0, unless
  // `nameOnly`.
  explicit FormChoice(const std::string& argument, bool nameOnly = false);

  bool ByNumber() const noexcept { return number_.has_value(); }
  // A number beyond what fits matches no block: no page has that many.
  bool MatchesNumber(std::size_t index) const noexcept { return number_ && *number_ == index; }
  bool MatchesName(const Text& name) const { return !number_ && name == name_; }
  // Browser rules: a form's id answers too, when no form bears the name.
  bool MatchesId(const Text& id) const { return !number_ && !id.empty() && id == name_; }
  // "form 3" or "form named "login"", for messages.
  std::string Describe() const { return description_; }

 private:
  std::optional<std::size_t> number_;
  Text name_;
  std::string description_;
};

// How the output is laid out: one page as it always was, or several pages
// each marked with its name.
enum class OutputLayout {
  Readable,      // one page: its forms, a blank line between them
  Json,          // one page: one document, a form to a line
  ReadableEach,  // several pages: each under a heading line naming it
  JsonEach,      // several pages: a document for each on one line, with "page"
  JsonLines,     // a line for each form, with "page", whatever the number of pages
};

// Where a --set-env or --set-file value comes from. Until the tool reads it
// (ReadSecretValues), the fill step's value is the variable's name or the
// file's path.
enum class SecretSource { Environment, File };
struct SecretToRead {
  std::size_t step;  // in Options::fillSteps
  SecretSource source;
};

// Which rules a page's forms are read and sent by: a browser's (the HTML
// standard's, as browsers apply them), or Pelmet.HTMLForm's own.
enum class Rules { Browser, Component };

struct Options {
  Rules rules = Rules::Browser;
  std::optional<std::string> press;      // --press: the submit button that sends the --form form
  std::vector<std::pair<std::string, std::string>> attachments;  // --attach NAME=PATH, in order
  std::vector<std::pair<Text, Text>> extraFields;  // --data NAME=VALUE, sent after the form's own
  std::optional<std::string> action;               // --action: where the form goes instead
  bool queryOnly = false;                          // --query: print the form's query alone
  std::vector<std::string> files;         // "-" for standard input
  std::optional<std::string> filesFrom;  // a list of pages, one a line; "-" for standard input
  bool warc = false;  // --warc: the files (and the list's) are web archives, whose response records are the pages
  OutputLayout layout = OutputLayout::Readable;
  // --codepage: its number, or 0 to escape each page in its own encoding.
  unsigned codePage = 0;
  const Charset* encoding = nullptr;  // --encoding, or null
  std::optional<FormChoice> form;
  std::vector<FillStep> fillSteps;  // in command-line order; only with `form`
  std::vector<SecretToRead> secretsToRead;  // in command-line order
  // Sending: --submit sends the --form block's request, --curl prints the
  // curl command that would; secrets show as *** unless --show-secrets.
  bool submit = false;
  bool curl = false;
  bool showSecrets = false;
  std::optional<std::string> cookieJar;  // Netscape cookie file, loaded and saved
  std::optional<std::string> base;       // the URL a page file's relative action resolves against
  std::optional<std::string> output;     // the fetched or answered body goes here, "-" for standard output
  std::chrono::milliseconds timeout{30'000};  // the most a request may take
  bool insecure = false;                    // https without checking certificates
  std::vector<std::string> headers;         // -H: "Name: value" lines for every request
  // -u: NAME:PASSWORD for basic authentication; with `userSecret`, NAME:
  // and where the password is still to be read from (ReadSecretValues).
  std::optional<std::string> user;
  std::optional<SecretSource> userSecret;
  std::optional<std::string> proxy;         // --proxy
  bool verbose = false;                     // -v: the exchange on standard error
  bool include = false;                     // -i: --output saves the answer's headers too
  bool quiet = false;                       // no warnings on standard error

  bool Json() const noexcept { return layout != OutputLayout::Readable && layout != OutputLayout::ReadableEach; }
  // Whether the run may read more than one page.
  bool SeveralPages() const noexcept { return files.size() > 1 || filesFrom.has_value(); }
  // Whether standard input holds a page or the list of pages.
  bool ReadsStandardInput() const {
    return filesFrom == "-" || std::find(files.begin(), files.end(), "-") != files.end();
  }
};

// What a command line asks for: a run, or only text for standard output
// (--help, --version).
struct CommandLine {
  std::optional<Options> run;
  std::string printed;  // without a run
};

// Reads the command line alone: no file, environment variable or stream is
// touched, so the secrets are still to read. Throws UsageError.
CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace pelmet::tool
