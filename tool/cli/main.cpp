// pelmet: reads the forms of page files and pages on the web and prints
// them, readable or as JSON, each with its query and the request prepared
// for it; a chosen form can be filled in first, and sent.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.hpp"
#include "cli/exit_status.hpp"
#include "cli/secret_values.hpp"
#include "http/page_sending.hpp"
#include "io/ordered_parallel.hpp"
#include "output/page_description.hpp"
#include "pages/page_list.hpp"
#include "warc/archive_records.hpp"

namespace {

using pelmet::tool::Options;
using pelmet::tool::OutputLayout;
using pelmet::tool::PageWork;

// Standard output refused what was written (a full disk, a closed file).
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws OutputError once standard output has failed: there is no point in
// describing more pages when they cannot be written. Callers clear errno
// before they write, so that it holds the system's reason for a failure.
void CheckOutput() {
  if (std::cout && !std::ferror(stdout)) return;
  const int error = errno;
  throw OutputError(std::string("cannot write the output: ") + (error ? std::strerror(error) : "the write failed"));
}

void Write(std::string_view text) {
  errno = 0;
  std::fwrite(text.data(), 1, text.size(), stdout);
  CheckOutput();
}

// Hands everything written to the system, and throws OutputError when it
// does not take it all.
void FlushOutput() {
  if (std::cout && !std::ferror(stdout)) {
    errno = 0;
    std::cout.flush();
    std::fflush(stdout);
  }
  CheckOutput();
}

// Pages go to the threads in groups, so that handing work between threads
// costs little next to the work even for the smallest pages; two groups
// per thread are in flight, so that memory is that of a few pages.
constexpr std::size_t kPagesPerGroup = 16;
constexpr std::size_t kGroupsAheadPerThread = 2;
// A group of archive records ends once it holds this many bytes of blocks.
constexpr std::size_t kRecordBytesPerGroup = std::size_t{4} << 20;
// Starting the threads costs about a millisecond of processor time: a run
// over a few small pages ends before that on the main thread alone.
constexpr std::chrono::milliseconds kAloneFor{1};

// Exit statuses: 0 every page described, 1 the output could not be written,
// 2 anything wrong with what was asked for (the command line, the list)
// or a page that could not be described (not read, no such --form, a fill
// that cannot be made), 3 no answer from the network, 4 and 5 an answer
// of 4xx and 5xx; the other pages are described all the same, and the run
// ends with the highest status of its pages.
int RunOn(const Options& options, pelmet::tool::HttpSession& session) {
  if (options.submit || options.curl || options.output) {
    PageWork page = pelmet::tool::SendPage(options, session);
    if (!options.quiet && !page.warning.empty()) std::fprintf(stderr, "pelmet: %s\n", page.warning.c_str());
    // An answer of 4xx or 5xx is shown (or saved) before the line that fails the run.
    Write(page.output);
    if (!page.error.empty()) {
      FlushOutput();
      std::fprintf(stderr, "pelmet: %s\n", page.error.c_str());
      return page.status;
    }
    return 0;
  }
  pelmet::tool::PageList pages(options.files, options.filesFrom);
  const unsigned threads = pelmet::tool::UsableProcessors();
  int status = 0;
  bool wroteAPage = false;
  auto drain = [](std::string& out) {
    Write(out);
    out.clear();
  };
  auto writeGroup = [&](std::vector<PageWork> group) {
    for (PageWork& page : group) {
      if (!page.error.empty()) {
        FlushOutput();  // its line comes after the pages before it
        std::fprintf(stderr, "pelmet: %s\n", page.error.c_str());
        status = std::max(status, page.status);
        continue;
      }
      if (!options.quiet && !page.warning.empty()) {
        FlushOutput();  // its line comes after the pages before it
        std::fprintf(stderr, "pelmet: %s\n", page.warning.c_str());
      }
      if (options.layout == OutputLayout::ReadableEach && wroteAPage) Write("\n");
      wroteAPage = true;
      if (page.largeText) pelmet::tool::DescribeLargePage(page, options, threads, drain);
      Write(page.output);
    }
  };
  const std::size_t groupsAhead = std::size_t{threads} * kGroupsAheadPerThread;
  if (options.warc) {
    // The pages are the archives' records, read in turn on whichever thread
    // takes the next group; a group holds a few megabytes at most, so that
    // the records in flight bound the memory.
    pelmet::tool::ArchiveRecords records(pages);
    auto nextGroup = [&]() -> std::optional<std::vector<pelmet::tool::ArchiveItem>> {
      std::vector<pelmet::tool::ArchiveItem> group;
      std::size_t bytes = 0;
      while (group.size() < kPagesPerGroup && bytes < kRecordBytesPerGroup)
        if (std::optional<pelmet::tool::ArchiveItem> item = records.Next()) {
          bytes += item->Bytes();
          group.push_back(std::move(*item));
        } else {
          break;
        }
      if (group.empty()) return std::nullopt;
      return group;
    };
    auto describeGroup = [&](std::vector<pelmet::tool::ArchiveItem> group) {
      std::vector<PageWork> described;
      described.reserve(group.size());
      for (pelmet::tool::ArchiveItem& item : group)
        described.push_back(pelmet::tool::DescribeArchiveItem(std::move(item), options));
      return described;
    };
    pelmet::tool::MakeInOrderFrom(nextGroup, std::numeric_limits<std::size_t>::max(), threads, groupsAhead,
                                  describeGroup, writeGroup, kAloneFor);
    return status;
  }
  auto nextGroup = [&]() -> std::optional<std::vector<std::string>> {
    std::vector<std::string> group;
    while (group.size() < kPagesPerGroup)
      if (std::optional<std::string> name = pages.Next()) {
        group.push_back(std::move(*name));
      } else {
        break;
      }
    if (group.empty()) return std::nullopt;
    return group;
  };
  auto describeGroup = [&](std::vector<std::string> group) {
    std::vector<PageWork> described;
    described.reserve(group.size());
    for (std::string& name : group) described.push_back(pelmet::tool::PreparePage(std::move(name), options, session));
    return described;
  };
  const std::size_t mostGroups = pages.MostNames() / kPagesPerGroup + 1;
  pelmet::tool::MakeInOrderFrom(nextGroup, mostGroups, threads, groupsAhead, describeGroup, writeGroup, kAloneFor);
  return status;
}

// The run, and then its cookies saved to the jar: a jar that cannot be
// written fails the run (status 1 at least), or the session would be lost
// without a word.
int Run(const Options& options) {
  pelmet::tool::HttpSession session({options.cookieJar, options.timeout, options.insecure, options.headers, options.user,
                                     options.proxy, options.verbose, options.showSecrets});
  int status = RunOn(options, session);
  try {
    session.SaveCookies();
  } catch (const std::runtime_error& error) {
    FlushOutput();
    std::fprintf(stderr, "pelmet: %s\n", error.what());
    status = std::max(status, pelmet::tool::kSaveFailed);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  try {
    pelmet::tool::CommandLine commandLine = pelmet::tool::ParseCommandLine(argc, argv);
    errno = 0;
    if (commandLine.run) {
      pelmet::tool::ReadSecretValues(*commandLine.run);
      status = Run(*commandLine.run);
    } else {
      std::cout << commandLine.printed;  // --help, --version
    }
    FlushOutput();
  } catch (const pelmet::tool::UsageError& error) {
    std::cerr << "pelmet: " << error.what() << "; see pelmet --help\n";
    return 2;
  } catch (const OutputError& error) {
    std::cerr << "pelmet: " << error.what() << '\n';
    return 1;
  } catch (const std::runtime_error& error) {  // the list of pages cannot be read
    std::fflush(stdout);  // the pages before stand; their writing failing as well changes nothing
    std::cerr << "pelmet: " << error.what() << '\n';
    return 2;
  }
  return status;
}
