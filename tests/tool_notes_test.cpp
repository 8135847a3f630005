// The notes on where a browser would read a form differently: every kind on
// one small page, near misses that earn none, and the same notes in every
// output.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_tool.hpp"

namespace {

using nlohmann::json;
using pelmet::testing_support::Fixture;
using pelmet::testing_support::RunComponentTool;
using pelmet::testing_support::SourceFile;

const std::string kPage = Fixture("browser_differences.html");

struct Expected {
  std::string code;
  std::string element;
  std::string says;  // a piece of the sentence: what a browser reads, or the way round it
};

// Form 1 of the page, note by note in page order.
const std::vector<Expected> kFirstFormNotes = {
    {"apostrophe-quotes", R"(<form name='odd' action="/send?a=1&amp;b=2#top" method=post>)", R"(browser reads "odd")"},
    {"character-reference", R"(<form name='odd' action="/send?a=1&amp;b=2#top" method=post>)",
     R"(browser reads "/send?a=1&b=2#top")"},
    {"action-fragment", R"(<form name='odd' action="/send?a=1&amp;b=2#top" method=post>)", R"(("#top"))"},
    {"keyword-with-value", R"(<input type=checkbox name=remember checked="checked">)", "it is not checked"},
    {"apostrophe-quotes", "<input name=q value='x y' maxlength='5'>", R"(read as "'x", where a browser reads "x y")"},
    {"apostrophe-quotes", "<input name=q value='x y' maxlength='5'>", R"(maxlength='5' is read as "'5'")"},
    {"character-reference", R"(<input name="caf&eacute;" value="&lt;b&gt;">)", "browser reads \"caf\xC3\xA9\""},
    {"character-reference", R"(<input name="caf&eacute;" value="&lt;b&gt;">)", R"(browser reads "<b>")"},
    {"no-selected-option", "<select name=size>", "a browser sends its first option"},
    {"keyword-with-value", R"(<select name=tags multiple="multiple">)", "single choice"},
    {"keyword-with-value", R"(<option value=a selected="selected">)", "not selected"},
    {"no-name", "<input value=nameless>", "a browser leaves out"},
    {"duplicate-name", "<input type=hidden name=item value=2>", "item[2]"},
    {"duplicate-name", "<input type=radio name=q value=r>", R"(joins the earlier control named "q")"},
    {"disabled", "<input name=old value=x disabled>", "a browser does not send it"},
    {"unread-type", "<input type=email name=mail value=a@b.c>", R"(type "email" is not read)"},
    {"textarea-text", "<textarea name=body>", R"(("typed text") that a browser sends)"},
};

json Forms(const std::string& options) {
  const auto result = RunComponentTool(options + ' ' + kPage, "2>/dev/null");
  EXPECT_EQ(result.status, 0) << options;
  return result.status == 0 ? json::parse(result.out).at("forms") : json::array();
}

TEST(ToolNotes, NotesEveryKindWithTheTagItConcerns) {
  const json forms = Forms("--json");
  ASSERT_EQ(forms.size(), 2u);
  const json& notes = forms[0].at("notes");
  ASSERT_EQ(notes.size(), kFirstFormNotes.size()) << notes.dump(1);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const Expected& expected = kFirstFormNotes[i];
    EXPECT_EQ(notes[i].at("code"), expected.code) << i;
    EXPECT_EQ(notes[i].at("element"), expected.element) << i;
    const std::string text = notes[i].at("text");
    EXPECT_NE(text.find(expected.says), std::string::npos) << i << ": " << text;
    // One plain sentence.
    EXPECT_EQ(text.back(), '.') << text;
    EXPECT_EQ(text.find(". "), std::string::npos) << text;
    EXPECT_EQ(notes[i].size(), 3u) << notes[i].dump();
  }
  // The near misses of form 2 (a bare CHECKED, an apostrophe inside double
  // quotes or unquoted, a lone "&", a nameless submit button, a radio group,
  // a list with a selected option, a text area holding a line break only)
  // earn no note.
  EXPECT_EQ(forms[1].at("notes"), json::array()) << forms[1].at("notes").dump(1);
}

// The notes describe the page, not the reading: the form reads as before,
// and a fill changes no note.
TEST(ToolNotes, LeaveTheReadingAsItIs) {
  const json form = Forms("--json")[0];
  EXPECT_EQ(form.at("name"), "'odd'");
  EXPECT_EQ(form.at("elements")[1].at("maxlength"), 0);
  EXPECT_EQ(form.at("action"), "/send?a=1&amp;b=2#top");
  EXPECT_EQ(form.at("query"),
            "remember=FALSE&q='x&caf%26eacute%3B=%26lt%3Bb%26gt%3B&tags=b&=nameless&item=1&item=2&old=x&body=");
  const json filled = Forms("--json --form 1 --check remember --set item[2]=3 --select size=s")[0];
  EXPECT_EQ(filled.at("notes"), form.at("notes"));
  EXPECT_NE(filled.at("query"), form.at("query"));
}

TEST(ToolNotes, ReadableOutputHasALineForEachNote) {
  const auto result = RunComponentTool(kPage);
  ASSERT_EQ(result.status, 0) << result.out;
  std::istringstream lines(result.out);
  std::vector<std::string> noteLines;
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("Note ")) noteLines.push_back(line);
  ASSERT_EQ(noteLines.size(), kFirstFormNotes.size()) << result.out;
  const json notes = Forms("--json")[0].at("notes");
  for (std::size_t i = 0; i < noteLines.size(); ++i)
    EXPECT_EQ(noteLines[i], "Note [" + kFirstFormNotes[i].code + "] " + kFirstFormNotes[i].element + ": " +
                                notes[i].at("text").get<std::string>());
  // After the controls, before the query.
  EXPECT_LT(result.out.find("  TEXTAREA \"body\""), result.out.find("Note [")) << result.out;
  EXPECT_LT(result.out.rfind("Note ["), result.out.find("Query:")) << result.out;

  const auto lined = RunComponentTool("--jsonl " + kPage, "2>/dev/null");
  ASSERT_EQ(lined.status, 0);
  EXPECT_EQ(json::parse(lined.out.substr(0, lined.out.find('\n'))).at("notes"), notes);
}

// Page text quoted in a readable note reads back as every quoted string
// does: a double quote inside it is \" and a backslash \\; the JSON text
// keeps the sentence as it is.
TEST(ToolNotes, ReadableNotesEscapeQuotesInsideQuotedText) {
  const std::string page = pelmet::testing_support::WriteTempPage(
      "quoted_note.html", R"(<form action="/x"><input name="a" value="x &quot;y&quot; \ &amp;"></form>)");
  const auto readable = RunComponentTool(page);
  ASSERT_EQ(readable.status, 0) << readable.out;
  EXPECT_NE(readable.out.find(R"(: the value "x &quot;y&quot; \\ &amp;" keeps its character references as written, )"
                              R"(where a browser reads "x \"y\" \\ &".)" "\n"),
            std::string::npos)
      << readable.out;
  const auto asJson = RunComponentTool("--json " + page, "2>/dev/null");
  ASSERT_EQ(asJson.status, 0);
  const json note = json::parse(asJson.out).at("forms")[0].at("notes")[0];
  EXPECT_EQ(note.at("text"), R"(the value "x &quot;y&quot; \ &amp;" keeps its character references as written, )"
                             R"(where a browser reads "x "y" \ &".)");
}

// A block that is not accepted has no controls, so no notes; the key is
// there all the same.
TEST(ToolNotes, BlocksNotAcceptedHaveNone) {
  const std::string page = pelmet::testing_support::WriteTempPage(
      "not_accepted.html", "<form name='x'><input value=nameless></form><form action=/a><input disabled></form>");
  const auto result = RunComponentTool("--json " + page, "2>/dev/null");
  ASSERT_EQ(result.status, 0);
  const json forms = json::parse(result.out).at("forms");
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(forms[0].at("accepted"), false);
  EXPECT_EQ(forms[0].at("notes"), json::array());
  EXPECT_EQ(forms[1].at("notes").size(), 2u) << forms[1].dump();  // nameless and disabled
}

// The tool's manual lists every code the tool gives.
TEST(ToolNotes, ManualListsEveryCode) {
  std::ifstream file(SourceFile("docs/tool.md"));
  std::stringstream readme;
  readme << file.rdbuf();
  std::set<std::string> codes;
  for (const Expected& expected : kFirstFormNotes) codes.insert(expected.code);
  EXPECT_EQ(codes.size(), 10u);
  for (const std::string& code : codes)
    EXPECT_NE(readme.str().find("| `" + code + "` |"), std::string::npos) << code;
}

}  // namespace
