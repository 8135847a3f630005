// One page of a run: read, its form blocks found, and described in the
// run's layout, or the one line that says why it could not be.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.hpp"
#include "forms/form_blocks.hpp"
#include "http/http_session.hpp"
#include "pages/page_encoding.hpp"
#include "pelmet/text.hpp"

namespace pelmet::tool {

struct PageWork {
  std::string name;             // as given; "-" for standard input
  std::string output;           // what the page gives, whole
  std::string error;            // why it gives nothing; empty when it was described
  std::string warning;          // a line for standard error along with the output (a --form NAME
                                // that several forms bear), or empty
  std::optional<Text> largeText;  // a large page, read but not yet described
  PageEncoding encoding{};        // what the page was read in, and why
  unsigned codePage = 0;          // what its queries are escaped in
  int status = 0;                 // the run's exit status for its error (kPageFailed, ...)
};

// Exit statuses of a page that gives no output: it could not be read or
// described (or the command line asked what it cannot give), the network
// gave no answer, the server answered 4xx, or 5xx.
constexpr int kPageFailed = 2;
constexpr int kNetworkFailed = 3;
constexpr int kClientErrorStatus = 4;
constexpr int kServerErrorStatus = 5;

// A page that gives no output: the message is the one line saying why.
class PageError : public std::runtime_error {
 public:
  PageError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int Status() const noexcept { return status_; }

 private:
  int status_;
};

struct LoadedPage {
  Text text;
  PageEncoding encoding;
  std::string url;  // where a fetched page came from, after redirects; empty for a file
  std::string warning;  // how it came to be read as it was, when that needs saying
};

// Two warnings as one line; either may be empty.
std::string JoinedWarnings(std::string first, const std::string& second);

// A page file read, or a page fetched over `session` (http and https
// addresses; a 4xx or 5xx answer is an error). Throws PageError.
LoadedPage LoadPage(const std::string& name, const Options& options, HttpSession& session);

// The exit status and one-line message for an answer of 400 or more, else nothing.
std::optional<PageError> StatusError(const WebResponse& response);

// The bytes of an answer as a page, in the encoding ChoosePageEncoding
// picks with the answer's Content-Type charset.
LoadedPage DecodeResponse(WebResponse&& response, const Options& options);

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

// The page's description as PreparePage gives it, for a page in hand.
PageWork DescribeLoadedPage(std::string name, LoadedPage page, const Options& options);

// Reads the page and describes it on the calling thread, unless it is
// large enough for describing it on several threads to pay: then its text
// is kept for DescribeLargePage. Errors name the page when the run reads
// several.
PageWork PreparePage(std::string name, const Options& options, HttpSession& session);

// Describes the page PreparePage kept on up to `threads` threads. Whenever
// the output holds about a megabyte, it is handed to `drain`, which takes
// it all, so that the output of a huge page is never held whole.
void DescribeLargePage(PageWork& page, const Options& options, unsigned threads,
                       const std::function<void(std::string&)>& drain);

}  // namespace pelmet::tool
