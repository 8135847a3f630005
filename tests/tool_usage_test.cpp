// How the tool answers what it cannot do, run end to end: command lines it
// cannot run, any --form argument, and output that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_tool.hpp"

namespace {

using pelmet::testing_support::Fixture;
using pelmet::testing_support::RunTool;
using pelmet::testing_support::WriteTempPage;
using Result = pelmet::testing_support::ToolResult;

const std::string kPage = Fixture("submit_forms.html");  // three forms: find, order and a PUT form

struct Row {
  std::string arguments;
  std::string message;  // the whole of standard error
};

// One line naming the problem, and status 2.
TEST(ToolUsage, UsageErrorsAreOneLineWithStatus2) {
  const std::string help = "; see pelmet --help\n";
  const std::string codePages =
      "pelmet: --codepage must be one of 866, 874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, "
      "1257, 1258, 10000, 10007, 20866, 20932, 21866, 28592, 28593, 28594, 28595, 28596, 28597, 28598, 28600, "
      "28603, 28604, 28605, 28606, 38598, 50000, 54936, 65001, got ";
  const Row rows[] = {
      {"--bogus " + kPage, "pelmet: unknown option --bogus" + help},
      {"--bogus", "pelmet: unknown option --bogus" + help},  // not "FILE is required"
      {kPage + " --bogus=3", "pelmet: unknown option --bogus" + help},
      {"-x " + kPage, "pelmet: unknown option -x" + help},
      {"--codepage abc " + kPage, codePages + "\"abc\"" + help},
      {"--codepage 437 " + kPage, codePages + "\"437\"" + help},      // no ANSI code page, no page's
      {"--codepage 50220 " + kPage, codePages + "\"50220\"" + help},  // ISO-2022-JP keeps state
      {"--codepage 1251x " + kPage, codePages + "\"1251x\"" + help},
      {"--encoding bogus " + kPage, "pelmet: --encoding names no encoding known here: \"bogus\"" + help},
      {kPage + " --encoding", "pelmet: --encoding needs a value" + help},
      {"", "pelmet: no FILE given: name a page file, or - for standard input" + help},
      {"--json --jsonl " + kPage, "pelmet: --json and --jsonl exclude each other" + help},
      {"--files-from", "pelmet: --files-from needs a value" + help},
      {"--files-from - -", "pelmet: standard input cannot be both a page and the --files-from list" + help},
      {kPage + " --form", "pelmet: --form needs a value" + help},
      {"--form 1 --form 2 " + kPage, "pelmet: --form may be given only once" + help},
      {"--codepage 1252 --codepage 1252 " + kPage, "pelmet: --codepage may be given only once" + help},
      {"--set q=1 " + kPage, "pelmet: --set requires --form" + help},
      {"--form 1 --set q " + kPage, "pelmet: --set needs NAME=VALUE, got \"q\"" + help},
      {"--form 0 " + kPage, "pelmet: --form counts forms from 1, got \"0\"" + help},
      {"--form 000 " + kPage, "pelmet: --form counts forms from 1, got \"000\"" + help},
      {"--form '' " + kPage, "pelmet: --form needs a form's number (from 1) or its NAME, got an empty argument" + help},
      // Line breaks and control characters in arguments are shown escaped.
      {"\"$(printf -- '--help\\nx')\" " + kPage, "pelmet: unknown option --help\\nx" + help},
      {"\"$(printf -- '-\\033[31m')\" " + kPage, "pelmet: unknown option -\\u{1B}[31m" + help},
      {"--form 1 --set \"$(printf 'q\\nr')\" " + kPage, "pelmet: --set needs NAME=VALUE, got \"q\\nr\"" + help},
      {"--encoding \"$(printf 'a\\tb\\033c')\" " + kPage,
       "pelmet: --encoding names no encoding known here: \"a\\tb\\u{1B}c\"" + help},
      {"--codepage \"$(printf '1\\r2')\" " + kPage, codePages + "\"1\\r2\"" + help},
      {"--json=\"$(printf 'a\\tb')\" " + kPage, "pelmet: Could not convert: --json = a\\tb" + help},
      {"--timeout \"$(printf '1\\t')\" " + kPage,
       "pelmet: --timeout needs a number of seconds above 0 and at most 86400, got \"1\\t\"" + help},
  };
  for (const Row& row : rows) {
    const Result result = RunTool(row.arguments, "2>&1 >/dev/null");
    EXPECT_EQ(result.status, 2) << row.arguments;
    EXPECT_EQ(result.out, row.message) << row.arguments;
  }
}

// Any number or name gives a defined answer: the form, or a one-line error.
TEST(ToolUsage, AnyFormArgumentHasADefinedAnswer) {
  const Row missing[] = {
      {"--form 4", "pelmet: the page has no form 4\n"},
      {"--form 2147483648", "pelmet: the page has no form 2147483648\n"},
      {"--form 99999999999999", "pelmet: the page has no form 99999999999999\n"},
      {"--form 18446744073709551616", "pelmet: the page has no form 18446744073709551616\n"},  // 2^64
      {"--form " + std::string(40, '9'), "pelmet: the page has no form " + std::string(40, '9') + '\n'},
      {"--form -1", "pelmet: the page has no form named \"-1\"\n"},
      {"--form ' 1'", "pelmet: the page has no form named \" 1\"\n"},
  };
  for (const Row& row : missing) {
    const Result result = RunTool(row.arguments + ' ' + kPage);
    EXPECT_EQ(result.status, 2) << row.arguments;
    EXPECT_EQ(result.out, row.message) << row.arguments;
  }
  // Leading zeros count for nothing.
  const Result chosen = RunTool("--form 0002 " + kPage);
  EXPECT_EQ(chosen.status, 0) << chosen.out;
  EXPECT_EQ(chosen.out.rfind("Form 2: name \"order\"", 0), 0u) << chosen.out;
}

TEST(ToolUsage, HelpAndVersionSucceed) {
  const Result help = RunTool("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--codepage"), std::string::npos) << help.out;
  const Result version = RunTool("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("pelmet ", 0), 0u) << version.out;
}

// Output the system refuses (here /dev/full, a device that is always full)
// ends with one line saying so and status 1, whether it fails at the end
// (a small output) or long before (a large one).
TEST(ToolUsage, AFailedWriteIsAnErrorWithStatus1) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "<form action=/a" + std::to_string(i) + "><input name=q value=x></form>\n";
  const std::string bigPage = WriteTempPage("write_error.html", big);
  for (const std::string& arguments : {kPage, "--json " + kPage, "--form 2 " + kPage, bigPage, "--json " + bigPage,
                                       std::string("--help"), std::string("--version")}) {
    const Result result = RunTool(arguments, "2>&1 >/dev/full");
    EXPECT_EQ(result.status, 1) << arguments;
    EXPECT_EQ(result.out, "pelmet: cannot write the output: No space left on device\n") << arguments;
  }
}

}  // namespace
