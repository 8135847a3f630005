// One page of a run: read, its form blocks found, and described in the
// run's layout, or the one line that says why it could not be.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cli/command_line.hpp"
#include "http/http_session.hpp"
#include "pages/page_encoding.hpp"
#include "pages/page_loading.hpp"
#include "pelmet/text.hpp"

namespace pelmet::tool {

struct PageWork {
  std::string name;             // as given; "-" for standard input
  std::string output;           // what the page gives, whole
  std::string error;            // why it gives nothing; empty when it was described
  std::string warning;          // a line for standard error along with the output (a --form NAME
                                // that several forms bear), or empty
  std::optional<Text> largeText;  // a large page, read but not yet described
  std::string url;                // where the page is (fetched, or --base), for browser rules' actions
  PageEncoding encoding{};        // what the page was read in, and why
  unsigned codePage = 0;          // what its queries are escaped in
  std::string recordMembers;      // JSON members each --jsonl line carries after "page" (a web
                                  // archive's record's), each after a comma; or empty
  int status = 0;                 // the run's exit status for its error (kPageFailed, ...)
};

// The page's description as PreparePage gives it, for a page in hand;
// `recordMembers` as PageWork's.
PageWork DescribeLoadedPage(std::string name, LoadedPage page, const Options& options,
                            std::string recordMembers = {});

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
