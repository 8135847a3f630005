// How the tool answers what it cannot do, run end to end: command lines it
// cannot run, any --form argument, and output that cannot be written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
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
      {"--set q=1 " + kPage, "pelmet: --set requires --form" + help},
      {"--form 1 --set q " + kPage, "pelmet: --set needs NAME=VALUE, got \"q\"" + help},
      {"--form 1 --set-env pw " + kPage, "pelmet: --set-env needs NAME=VARIABLE, got \"pw\"" + help},
      {"--form 1 --set-file pw " + kPage, "pelmet: --set-file needs NAME=PATH, got \"pw\"" + help},
      // An option where a value belongs: the value was left out.
      {"--check --form 1 " + kPage, "pelmet: --check needs NAME, got the option --form" + help},
      {"--output -q " + kPage, "pelmet: --output needs FILE, got the option -q" + help},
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

// An option of one value given again takes the last, as curl and git take it.
TEST(ToolUsage, ARepeatedOptionTakesItsLastValue) {
  const Result form = RunTool("--form 1 --form 2 " + kPage);
  EXPECT_EQ(form.status, 0) << form.out;
  EXPECT_EQ(form.out.rfind("Form 2: name \"order\"", 0), 0u) << form.out;
  const Result rules = RunTool("--rules component --rules browser --json " + kPage, "2>/dev/null");
  EXPECT_NE(rules.out.find("\"rules\":\"browser\""), std::string::npos) << rules.out;
  const Result codePage = RunTool("--rules component --codepage 1251 --codepage 1252 --json " + kPage, "2>/dev/null");
  EXPECT_NE(codePage.out.find("\"codepage\":1252"), std::string::npos) << codePage.out;
}

TEST(ToolUsage, HelpAndVersionSucceed) {
  for (const char* asked : {"--help", "-h"}) {
    const Result help = RunTool(asked);
    EXPECT_EQ(help.status, 0) << asked;
    EXPECT_EQ(help.out.rfind("Usage: pelmet ", 0), 0u) << help.out;
  }
  for (const char* asked : {"--version", "-V"}) {
    const Result version = RunTool(asked);
    EXPECT_EQ(version.status, 0) << asked;
    EXPECT_EQ(version.out.rfind("pelmet ", 0), 0u) << version.out;
  }
}

// --help fits a terminal of 80 columns, shows the manual's groups in its
// order, the exit statuses and where the manual is.
TEST(ToolUsage, HelpFitsEightyColumnsInTheManualsGroups) {
  const Result help = RunTool("--help");
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  std::size_t at = 0;
  for (const char* heading : {"\nPages and output:\n", "\nChoosing and filling a form:\n", "\nSending it:\n",
                              "\nPages on the web:\n", "\nExamples:\n", "\nExit status: ", "man pelmet"}) {
    const std::size_t found = help.out.find(heading, at);
    EXPECT_NE(found, std::string::npos) << heading << " after " << at << " in\n" << help.out;
    at = found == std::string::npos ? at : found;
  }
}

// The options the manual's synopsis names are the ones --help lists: the
// same table makes the help and the parser, and a test keeps the manual
// with them.
TEST(ToolUsage, TheManualAndTheHelpNameTheSameOptions) {
  std::ifstream file(pelmet::testing_support::SourceFile("docs/tool.md"));
  std::stringstream manual;
  manual << file.rdbuf();
  const std::string text = manual.str();
  const std::size_t start = text.find("```\npelmet ");
  ASSERT_NE(start, std::string::npos);
  const std::string synopsis = text.substr(start, text.find("\n```", start + 4) - start);
  const std::regex option(R"((^|[^-\w])(--?[A-Za-z][\w-]*))");
  auto optionsIn = [&](const std::string& in) {
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(in.begin(), in.end(), option); it != std::sregex_iterator(); ++it)
      names.insert((*it)[2]);
    return names;
  };
  const Result help = RunTool("--help");
  const std::string helpOptions = help.out.substr(0, help.out.find("\nExamples:"));
  EXPECT_EQ(optionsIn(synopsis), optionsIn(helpOptions));
}

// The bash completion, as bash runs it: options, the words an option
// takes, files where one is named, nothing where a value is the user's.
TEST(ToolUsage, BashCompletesOptionsWordsAndFiles) {
  const std::string script = WriteTempPage("completion.bash", RunTool("--bash-completion", "2>/dev/null").out);
  const std::string folder = std::filesystem::path(WriteTempPage("completion_dir_file.html", "")).parent_path();
  auto complete = [&](const std::string& words) {
    const std::string command = "bash -c 'source " + script + "; cd " + folder + "; COMP_WORDS=(pelmet " + words +
                                "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _pelmet; printf \"%s\\n\" \"${COMPREPLY[@]}\"'";
    std::unique_ptr<FILE, int (*)(FILE*)> shell(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, shell.get())) out.append(buffer, n);
    return out;
  };
  EXPECT_EQ(complete("--ru"), "--rules\n");
  EXPECT_EQ(complete("--json --set-f"), "--set-file\n");
  EXPECT_EQ(complete("--rules c"), "component\n");
  EXPECT_NE(complete("--output pelmet_").find("completion_dir_file.html"), std::string::npos);
  EXPECT_EQ(complete("--form \"\""), "\n");  // a form's number or name: nothing to offer
  EXPECT_NE(complete("-").find("--submit\n"), std::string::npos);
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

// A name that reads as an address the tool does not fetch, and names no
// file, says which addresses are fetched.
TEST(ToolUsage, AddressesNotFetchedSaySo) {
  for (const std::string name : {"ftp://127.0.0.1/x", "127.0.0.1:8080/login", "localhost:8080"}) {
    const Result result = RunTool("'" + name + "'");
    EXPECT_EQ(result.status, 2) << name;
    EXPECT_EQ(result.out, "pelmet: cannot read " + name + ": no such file, and only http:// and https:// addresses "
                          "are fetched\n");
  }
  const Result file = RunTool("no-such-page.html");
  EXPECT_EQ(file.out, "pelmet: cannot read no-such-page.html: No such file or directory\n");
}

}  // namespace
