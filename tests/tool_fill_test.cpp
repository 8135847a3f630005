// Reaching every control from the command line: the N-th control of a
// name, options by their text, unselecting one option, and choosing among
// forms that share a name or are named like numbers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/run_tool.hpp"

namespace {

using nlohmann::json;
using pelmet::testing_support::Fixture;
using pelmet::testing_support::RunComponentTool;
using pelmet::testing_support::RunTool;
using pelmet::testing_support::WriteTempPage;

const std::string kPage = Fixture("repeated_names.html");
// Form 2 as it stands, its controls in order: item (text), item (hidden),
// opt, opt, size (multiple), color, a[1], a.
const std::string kUnfilled = "item=a&item=b&opt=TRUE&opt=FALSE&size=s&size=m&color=g&a%5B1%5D=x&a=y";

TEST(ToolFill, FillsTheControlItAddresses) {
  struct Row {
    std::string fills;
    std::string query;
  };
  const Row rows[] = {
      {"", kUnfilled},
      {"--set item=Z", "item=Z&item=b&opt=TRUE&opt=FALSE&size=s&size=m&color=g&a%5B1%5D=x&a=y"},
      // The second "item" is the hidden one: [N] counts controls of every kind.
      {"--set item[2]=Z", "item=a&item=Z&opt=TRUE&opt=FALSE&size=s&size=m&color=g&a%5B1%5D=x&a=y"},
      {"--set item[1]=Z", "item=Z&item=b&opt=TRUE&opt=FALSE&size=s&size=m&color=g&a%5B1%5D=x&a=y"},
      {"--check opt[2] --uncheck opt[1]", "item=a&item=b&opt=FALSE&opt=TRUE&size=s&size=m&color=g&a%5B1%5D=x&a=y"},
      {"--check opt", kUnfilled},  // the first fitting one, already checked
      // A control really named "a[1]" is that control, not the first "a".
      {"--set a[1]=z", "item=a&item=b&opt=TRUE&opt=FALSE&size=s&size=m&color=g&a%5B1%5D=z&a=y"},
      {"--deselect size=m", "item=a&item=b&opt=TRUE&opt=FALSE&size=s&color=g&a%5B1%5D=x&a=y"},
      {"--deselect size=Small --deselect size[1]=m", "item=a&item=b&opt=TRUE&opt=FALSE&color=g&a%5B1%5D=x&a=y"},
      {"--select size=Large", "item=a&item=b&opt=TRUE&opt=FALSE&size=s&size=m&size=l&color=g&a%5B1%5D=x&a=y"},
      // By visible text when no value matches; a single-choice list keeps one.
      {"--select color=Red", "item=a&item=b&opt=TRUE&opt=FALSE&size=s&size=m&color=r&a%5B1%5D=x&a=y"},
      {"--select color[1]=r", "item=a&item=b&opt=TRUE&opt=FALSE&size=s&size=m&color=r&a%5B1%5D=x&a=y"},
      {"--deselect color=g", "item=a&item=b&opt=TRUE&opt=FALSE&size=s&size=m&a%5B1%5D=x&a=y"},
  };
  for (const Row& row : rows) {
    for (const std::string choice : {"--form 2 ", "--form-name 2024 "}) {
      const auto result = RunComponentTool("--json " + choice + row.fills + ' ' + kPage, "2>&1");
      ASSERT_EQ(result.status, 0) << row.fills << '\n' << result.out;
      const json forms = json::parse(result.out).at("forms");
      ASSERT_EQ(forms.size(), 1u) << row.fills;
      EXPECT_EQ(forms[0]["index"], 2) << choice;
      EXPECT_EQ(forms[0]["query"], row.query) << choice << row.fills;
    }
  }
}

TEST(ToolFill, AddressesBeyondTheControlsAreClearErrors) {
  struct Row {
    std::string fills;
    std::string message;
  };
  const Row rows[] = {
      {"--set item[3]=x", "form 2: the form has 2 controls named \"item\", not 3"},
      {"--set a[2]=x", "form 2: the form has 1 control named \"a\", not 2"},
      {"--set nothere[1]=x", "form 2: the form has no control named \"nothere\""},
      {"--check item[1]", "form 2: control \"item\"[1] is a TEXT, not a checkbox"},
      {"--set opt[2]=x", "form 2: control \"opt\"[2] is a CHECKBOX, not a text-like control"},
      {"--deselect size=xl", "form 2: SELECT \"size\" has no option \"xl\" (its values: \"s\", \"m\", \"l\")"},
      // [0] is no address: the name is taken as written.
      {"--set item[0]=x", "form 2: the form has no control named \"item[0]\""},
      {"--deselect size", "--deselect needs NAME=VALUE, got \"size\"; see pelmet --help"},
  };
  for (const Row& row : rows) {
    const auto result = RunComponentTool("--form 2 " + row.fills + ' ' + kPage);
    EXPECT_EQ(result.status, 2) << row.fills;
    EXPECT_EQ(result.out, "pelmet: " + row.message + '\n') << row.fills;
  }
  const auto unchosen = RunComponentTool("--deselect size=s " + kPage);
  EXPECT_EQ(unchosen.status, 2);
  EXPECT_EQ(unchosen.out, "pelmet: --deselect requires --form; see pelmet --help\n");
  const auto both = RunComponentTool("--form 2 --form-name 2024 " + kPage);
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.out, "pelmet: --form excludes --form-name; see pelmet --help\n");
  const auto empty = RunComponentTool(kPage + " --form-name");
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.out, "pelmet: --form-name needs a value; see pelmet --help\n");
}

// NAME=VALUE splits at the first "=": the value, or the variable or file it
// names, keeps the rest, "=" and all.
TEST(ToolFill, ValuesKeepTheirEqualsSigns) {
  const std::string page = WriteTempPage(
      "equals.html",
      "<form action=/a><input name=q value=x><select name=s multiple><option value=\"a=b\">A"
      "<option value=\"c=d\" selected>C</select><input type=password name=pw></form>");
  const std::string file = WriteTempPage("secret=1.txt", "p=w\n");
  struct Row {
    std::string fills;
    std::string query;
  };
  const Row rows[] = {
      {"", "q=x&s=c%3Dd&pw="},
      {"--set q=a=b", "q=a%3Db&s=c%3Dd&pw="},
      {"--set q==", "q=%3D&s=c%3Dd&pw="},
      {"--select s=a=b", "q=x&s=a%3Db&s=c%3Dd&pw="},
      {"--deselect s=c=d", "q=x&pw="},
      {"--set-file pw=" + file, "q=x&s=c%3Dd&pw=p%3Dw"},
  };
  for (const Row& row : rows) {
    const auto result = RunComponentTool("--json --show-secrets --form 1 " + row.fills + ' ' + page, "2>&1");
    EXPECT_EQ(result.status, 0) << row.fills << '\n' << result.out;
    if (result.status == 0) {
      EXPECT_EQ(json::parse(result.out).at("forms").at(0)["query"], row.query) << row.fills;
    }
  }
  // The variable's name is all after the first "=", which no variable has.
  const auto variable = RunComponentTool("--form 1 --set-env pw=NO=SUCH " + page);
  EXPECT_EQ(variable.status, 2);
  EXPECT_EQ(variable.out, "pelmet: --set-env: the environment has no variable \"NO=SUCH\"; see pelmet --help\n");
}

// Two forms named "login": the first is used, and standard error says so
// in one line; a form named "2024" is reached by --form-name only.
TEST(ToolFill, SaysWhenSeveralFormsBearTheName) {
  const auto login = RunComponentTool("--json --form login --set user=me " + kPage, "2>/dev/null");
  ASSERT_EQ(login.status, 0) << login.out;
  const json forms = json::parse(login.out).at("forms");
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0]["index"], 1);
  EXPECT_EQ(forms[0]["query"], "user=me");

  const std::string said = "pelmet: 2 forms are named \"login\"; the first, form 1, is used (--form 3 takes the next)\n";
  const auto errors = RunComponentTool("--form login " + kPage, "2>&1 >/dev/null");
  EXPECT_EQ(errors.status, 0);
  EXPECT_EQ(errors.out, said);
  // Browser rules read the same names here, and say the same.
  EXPECT_EQ(RunTool("--form login " + kPage, "2>&1 >/dev/null").out, said);
  EXPECT_EQ(RunComponentTool("-q --form login " + kPage, "2>&1 >/dev/null").out, "");

  // A name that only one form bears says nothing.
  EXPECT_EQ(RunComponentTool("--form-name 2024 " + kPage, "2>&1 >/dev/null").out, "");
  EXPECT_EQ(RunComponentTool("--form 2024 " + kPage).out, "pelmet: the page has no form 2024\n");
}

// With the component's rules a character the queries' code page cannot
// hold is sent as "?": standard error names the fields that hold one, the
// value of a secret too (masked in the form), once per form.
TEST(ToolFill, SaysWhichFieldsTheCodePageCannotHold) {
  const std::string page = pelmet::testing_support::WriteTempPage(
      "code_page_fields.html", "<meta charset=windows-1252><form action=/a><input name=q><input name=pw>"
                               "<select name=s><option selected>\xE9t\xE9</select></form>");
  const std::string env = "PELMET_TEST_SECRET=$(printf '\\320\\226') ";  // U+0416
  struct Row {
    std::string options;
    std::string said;  // on standard error
  };
  const std::string heldNot = "pelmet: form 1: the queries' code page cannot hold characters of ";
  const std::string tail = ", which are sent as \"?\" (--rules browser sends them as &#N;)\n";
  const Row rows[] = {
      {"--set q=caf\xC3\xA9", ""},  // é is in windows-1252
      {"--set q=\xD0\x96", heldNot + "\"q\"" + tail},
      {"--set q=\xD0\x96 --set pw=\xE2\x82\xAC", heldNot + "\"q\"" + tail},  // € is too
      {"--set-env pw=PELMET_TEST_SECRET --set q=\xD0\x96", heldNot + "\"q\", \"pw\"" + tail},
      {"--codepage 1251 --set q=\xD0\x96", heldNot + "\"s\"" + tail},  // the page's é is not in 1251
      {"-q --set q=\xD0\x96", ""},
  };
  for (const Row& row : rows) {
    const auto result = RunComponentTool("--form 1 " + row.options + ' ' + page, "2>&1 >/dev/null", env);
    EXPECT_EQ(result.status, 0) << row.options;
    EXPECT_EQ(result.out, row.said) << row.options;
  }
}

}  // namespace
