// Several pages in one run, end to end: every layout gives each page what a
// run on that page alone gives, in the order given; a page that fails does
// not stop the others; memory does not grow with the number of pages.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_tool.hpp"

namespace {

using nlohmann::json;
using pelmet::testing_support::Fixture;
using pelmet::testing_support::RunTool;
using pelmet::testing_support::SourceFile;
using pelmet::testing_support::WriteTempPage;
using Result = pelmet::testing_support::ToolResult;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Joined(const std::vector<std::string>& pages) {
  std::string joined;
  for (const std::string& page : pages) joined += ' ' + page;
  return joined;
}

// Pages of every kind the output tells apart: several forms, forms not
// accepted, no form, a form tag left open, UTF-16, and pages of many forms
// of different sizes, so that pages finish out of order on several threads.
std::vector<std::string> MixedPages() {
  std::vector<std::string> pages = {
      SourceFile("examples/sample.html"),
      Fixture("two_forms.html"),
      WriteTempPage("batch_none.html", "<html>no forms</html>"),
      WriteTempPage("batch_open.html", "<form action=/a></form>\n<form action=/b><input name=q>"),
      Fixture("submit_forms.html"),
      WriteTempPage("batch_utf16.html", std::string("\xFF\xFE<\0f\0o\0r\0m\0 \0a\0c\0t\0i\0o\0n\0=\0/\0u\0>\0<\0/\0f\0o\0r\0m\0>\0", 40)),
  };
  for (int i = 0; i < 40; ++i) {
    std::string page;
    for (int form = 0; form < (i * 37) % 200; ++form)
      page += "<form name=f" + std::to_string(form) + " action=/p" + std::to_string(i) + "><input name=q value=" +
              std::to_string(form) + "><select name=s><option>a<option selected>b</select></form>\n";
    pages.push_back(WriteTempPage("batch_many" + std::to_string(i) + ".html", page));
  }
  return pages;
}

// --json with several pages: one document a line, each the page's own run
// with its name as "page"; the same pages from a list, from standard input
// or named as arguments give the same output.
TEST(ToolBatch, JsonGivesEachPageItsOwnDocumentInOrder) {
  const std::vector<std::string> pages = MixedPages();
  std::string list;
  for (const std::string& page : pages) list += page + '\n';
  const std::string listFile = WriteTempPage("batch_list.txt", list);

  const Result asArguments = RunTool("--json" + Joined(pages), "2>/dev/null");
  ASSERT_EQ(asArguments.status, 0) << asArguments.out;
  const std::vector<std::string> lines = Lines(asArguments.out);
  ASSERT_EQ(lines.size(), pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(pages[i]);
    const Result alone = RunTool("--json " + pages[i], "2>/dev/null");
    ASSERT_EQ(alone.status, 0);
    json expected = json::parse(alone.out);
    expected["page"] = pages[i];
    EXPECT_EQ(json::parse(lines[i]), expected);
  }

  const Result fromList = RunTool("--json --files-from " + listFile, "2>/dev/null");
  EXPECT_EQ(fromList.status, 0);
  EXPECT_EQ(fromList.out, asArguments.out);
  const Result fromInput = RunTool("--json --files-from - < " + listFile, "2>/dev/null");
  EXPECT_EQ(fromInput.status, 0);
  EXPECT_EQ(fromInput.out, asArguments.out);
  // Arguments come before the list.
  const Result both = RunTool("--json " + pages[0] + " --files-from " + listFile, "2>/dev/null");
  EXPECT_EQ(both.out, lines[0] + '\n' + asArguments.out);
}

// --jsonl: a line for each form, the form's object of the page's own run
// with the page's name and the rules it was read by; pages without forms
// give no line.
TEST(ToolBatch, JsonLinesGiveOneObjectPerFormWithItsPage) {
  const std::vector<std::string> pages = MixedPages();
  const Result result = RunTool("--jsonl" + Joined(pages), "2>/dev/null");
  ASSERT_EQ(result.status, 0);
  const std::vector<std::string> lines = Lines(result.out);
  std::size_t line = 0;
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    const json alone = json::parse(RunTool("--json " + page, "2>/dev/null").out);
    for (json form : alone["forms"]) {
      ASSERT_LT(line, lines.size());
      form["page"] = page;
      form["rules"] = alone["rules"];
      EXPECT_EQ(json::parse(lines[line++]), form);
    }
  }
  EXPECT_EQ(line, lines.size());
  // One page is no different: its forms, each with the page.
  const Result one = RunTool("--jsonl " + pages[0], "2>/dev/null");
  EXPECT_EQ(one.out, lines[0] + '\n' + lines[1] + '\n' + lines[2] + '\n');
}

// Readable: each page's own output under a line naming it, a blank line
// between pages.
TEST(ToolBatch, ReadableOutputHeadsEachPage) {
  const std::vector<std::string> pages = MixedPages();
  std::string expected;
  for (const std::string& page : pages) {
    if (!expected.empty()) expected += '\n';
    expected += "Page \"" + page + "\"\n" + RunTool(page, "2>/dev/null").out;
  }
  const Result result = RunTool(Joined(pages), "2>/dev/null");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, expected);
}

// A page that cannot be read or has no such --form gives its line on
// standard error, in its place among the pages, and status 2; the others
// are described all the same.
TEST(ToolBatch, AFailedPageIsReportedAndTheOthersGoOn) {
  const std::string missing = Fixture("does_not_exist.html");
  const std::string sample = SourceFile("examples/sample.html");
  const std::string two = Fixture("two_forms.html");
  const Result result = RunTool("--json " + sample + ' ' + missing + ' ' + two, "2>&1");
  EXPECT_EQ(result.status, 2);
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3u) << result.out;
  EXPECT_EQ(json::parse(lines[0])["page"], sample);
  EXPECT_EQ(lines[1], "pelmet: cannot read " + missing + ": No such file or directory");
  EXPECT_EQ(json::parse(lines[2])["page"], two);

  // --form 3: two_forms.html has three blocks, sample.html three, submit_forms.html three; none has a 4th.
  const Result chosen = RunTool("--form 3 " + sample + ' ' + WriteTempPage("batch_one.html", "<form action=/x></form>") +
                                ' ' + two, "2>&1");
  EXPECT_EQ(chosen.status, 2);
  EXPECT_NE(chosen.out.find("Page \"" + sample + "\"\nForm 3: "), std::string::npos) << chosen.out;
  EXPECT_NE(chosen.out.find("batch_one.html: the page has no form 3\n"), std::string::npos) << chosen.out;
  EXPECT_NE(chosen.out.find("\nPage \"" + two + "\"\nForm 3: "), std::string::npos) << chosen.out;

  // A list that cannot be read is an error of what was asked.
  const Result noList = RunTool("--files-from " + missing);
  EXPECT_EQ(noList.status, 2);
  EXPECT_EQ(noList.out, "pelmet: cannot read the list " + missing + ": No such file or directory\n");
}

// Names in a list: any text but a line end, CR LF or LF, blank lines
// skipped, the last line with or without its LF.
TEST(ToolBatch, ListLinesNameThePagesExactly) {
  const std::string spaced = WriteTempPage("batch name with \"quotes\" and spaces.html", "<form action=/s></form>");
  const std::string plain = SourceFile("examples/sample.html");
  const std::string list = WriteTempPage("batch_crlf.txt", spaced + "\r\n\n" + plain + "\r\n\r\n" + spaced);
  const Result result = RunTool("--json --files-from " + list, "2>&1");
  ASSERT_EQ(result.status, 0) << result.out;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3u) << result.out;
  EXPECT_EQ(json::parse(lines[0])["page"], spaced);
  EXPECT_EQ(json::parse(lines[1])["page"], plain);
  EXPECT_EQ(json::parse(lines[2])["page"], spaced);
}

// Names given as arguments are taken as written, whatever they look like:
// "[a,b]" is one name, not a list of two.
TEST(ToolBatch, ArgumentsNameThePagesExactly) {
  const std::string directory = std::filesystem::path(WriteTempPage("batch_dir_probe", "")).parent_path();
  const std::string prefix = "pelmet_" + std::to_string(getpid()) + '_';
  const std::string bracketed = "[" + prefix + "b]";
  const std::string listed = "[" + prefix + "b," + prefix + "b]";
  WriteTempPage("b", "<form action=/plain></form>");
  WriteTempPage("b]", "<form action=/wrong></form>");
  std::ofstream(directory + '/' + bracketed) << "<form action=/bracketed></form>";
  std::ofstream(directory + '/' + listed) << "<form action=/listed></form>";
  const Result result = RunTool("--json '" + bracketed + "' '" + listed + "'", "2>&1", "cd '" + directory + "' && ");
  ASSERT_EQ(result.status, 0) << result.out;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 2u) << result.out;
  EXPECT_EQ(json::parse(lines[0])["page"], bracketed);
  EXPECT_EQ(json::parse(lines[0])["forms"][0]["action"], "/bracketed") << lines[0];
  EXPECT_EQ(json::parse(lines[1])["page"], listed);
  EXPECT_EQ(json::parse(lines[1])["forms"][0]["action"], "/listed") << lines[1];
}

// A page large enough to be described on all threads, between small ones,
// gives what its run alone gives.
TEST(ToolBatch, ALargePageAmongSmallOnes) {
  std::string big;
  for (int i = 0; big.size() < (std::size_t{3} << 20); ++i)
    big += "<form action=/a" + std::to_string(i) + "><input name=q value=" + std::string(200, 'x') + "></form>\n";
  const std::string large = WriteTempPage("batch_large.html", big);
  const std::string small = Fixture("two_forms.html");
  const Result alone = RunTool("--json " + large, "2>/dev/null");
  json expected = json::parse(alone.out);
  expected["page"] = large;
  const Result result = RunTool("--json " + small + ' ' + large + ' ' + small, "2>/dev/null");
  ASSERT_EQ(result.status, 0);
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(json::parse(lines[1]), expected);
  EXPECT_EQ(lines[0], lines[2]);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PELMET_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PELMET_UNDER_SANITIZER 1
#endif

// The tool's peak resident memory, in KiB, for a run over the pages listed
// in `list`, its output thrown away.
// The tool runs on this many processors, whatever the host has: each
// thread has memory of its own (its stack, its allocator arena), so that
// peaks compare only between runs with the same threads.
constexpr int kPinnedProcessors = 2;

// Peak resident memory of a run over the pages listed in `list`, on at most
// kPinnedProcessors of the processors this process may use.
long PeakKibOfRun(const std::string& list) {
  cpu_set_t pinned;
  CPU_ZERO(&pinned);
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < kPinnedProcessors; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &pinned), ++taken;
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    if (sched_setaffinity(0, sizeof pinned, &pinned) != 0) _exit(126);
    execl(PELMET_TOOL, PELMET_TOOL, "--json", "--files-from", list.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

// Memory is bounded by the pages in flight, not by their number: ten times
// the pages may not cost much more memory. Both runs last long enough to
// start their threads, on the same processors.
TEST(ToolBatch, MemoryDoesNotGrowWithThePages) {
#if defined(PELMET_UNDER_SANITIZER)
  GTEST_SKIP() << "a sanitizer's own bookkeeping grows with every allocation";
#endif
  const std::string directory = ::testing::TempDir() + "pelmet_batch_" + std::to_string(getpid());
  std::filesystem::create_directories(directory);
  std::string few, many;
  for (int i = 0; i < 10000; ++i) {
    const std::string page = directory + "/p" + std::to_string(i) + ".html";
    std::ofstream(page) << "<form name=f" << i << " action=/a" << i << "><input name=q value=" << i
                        << "><textarea name=t>" << std::string(i % 500, 't') << "</textarea></form>\n";
    if (i < 1000) few += page + '\n';
    many += page + '\n';
  }
  const long fewPeak = PeakKibOfRun(WriteTempPage("batch_few.txt", few));
  const long manyPeak = PeakKibOfRun(WriteTempPage("batch_many.txt", many));
  std::filesystem::remove_all(directory);
  ASSERT_GT(fewPeak, 0);
  ASSERT_GT(manyPeak, 0);
  // A page's text and output are a few KiB: holding the 9,000 pages more
  // would add tens of MiB; 4 MiB leaves room for the allocator's own ups
  // and downs.
  EXPECT_LT(manyPeak, fewPeak + 4096) << "1,000 pages: " << fewPeak << " KiB, 10,000 pages: " << manyPeak << " KiB";
  std::cout << "peak memory: 1,000 pages " << fewPeak << " KiB, 10,000 pages " << manyPeak << " KiB\n";
}

}  // namespace
