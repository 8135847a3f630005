// Runs the pelmet tool as a user would and checks what it prints.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "pelmet/pelmet.hpp"

#include "support/run_tool.hpp"
#include "text_literals.hpp"

namespace {

using pelmet::testing_support::Fixture;
using pelmet::testing_support::RunComponentTool;
using Result = pelmet::testing_support::ToolResult;

// Every block found appears, whether accepted or not. "index" counts from 1, and "raw" is the
// block's own text, starting at its form tag.
TEST(ToolTest, JsonDescribesEveryBlock) {
  const Result result = RunComponentTool("--json " + Fixture("two_forms.html"));
  ASSERT_EQ(result.status, 0) << result.out;
  const auto forms = nlohmann::json::parse(result.out).at("forms");
  ASSERT_EQ(forms.size(), 3u);

  const auto& search = forms[0];
  EXPECT_EQ(search["index"], 1);
  EXPECT_EQ(search["accepted"], true);
  EXPECT_EQ(search["name"], "search");
  EXPECT_EQ(search["method"], "GET");
  EXPECT_EQ(search["action"], "/find");
  // An rfind from position 0 that returns 0 means "raw" begins with this form tag.
  EXPECT_EQ(search["raw"].get<std::string>().rfind("<form name=\"search\"", 0), 0u);
  const auto& elements = search["elements"];
  ASSERT_EQ(elements.size(), 3u);
  // A text control has "maxlength" and an empty options list, and "checked" and "multiple" are
  // false.
  EXPECT_EQ(elements[0], nlohmann::json::parse(R"({"type":"TEXT","name":"q","value":"pelmet",
      "maxlength":40,"checked":false,"multiple":false,"options":[]})"));
  EXPECT_EQ(elements[1]["type"], "SELECT");
  // The second option has no value attribute, so its text, "Deutsch", serves as its value.
  EXPECT_EQ(elements[1]["options"], nlohmann::json::parse(R"([
      {"selected":true,"value":"en","text":"English"},
      {"selected":false,"value":"Deutsch","text":"Deutsch"}])"));
  EXPECT_EQ(elements[2]["type"], "RADIO");
  EXPECT_EQ(elements[2]["options"][1], nlohmann::json::parse(R"({"selected":true,"value":"l","text":""})"));

  // Found but not accepted: no ACTION.
  EXPECT_EQ(forms[1]["accepted"], false);
  // A block with no ACTION keeps its method but lists no elements.
  EXPECT_EQ(forms[1]["method"], "POST");
  EXPECT_EQ(forms[1]["elements"], nlohmann::json::array());

  const auto& login = forms[2]["elements"];
  ASSERT_EQ(login.size(), 3u);
  EXPECT_EQ(login[1]["checked"], true);
  EXPECT_EQ(login[2]["type"], "TEXTAREA");
  EXPECT_EQ(login[2]["value"], "hi");
}

// "-" makes the tool read standard input. In the action, a byte that is not valid UTF-8 comes out
// as U+FFFD, the three bytes EF BF BD.
TEST(ToolTest, ReadsStandardInputAndReplacesInvalidUtf8) {
  const Result result =
      RunComponentTool("--json - < " + Fixture("latin1_action.html"));
  ASSERT_EQ(result.status, 0) << result.out;
  const auto forms = nlohmann::json::parse(result.out).at("forms");
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0]["action"], "/caf\xEF\xBF\xBD");
}

// The bytes of UTF-16 text after its byte-order mark, as Notepad and
// Windows PowerShell 5 save a page.
std::string Utf16File(std::u16string_view text, bool bigEndian) {
  // Writes the byte-order mark, then each 16-bit unit as two bytes, high byte first when
  // big-endian. For example, "<" (0x003C) becomes "\x00\x3C" big-endian and "\x3C\x00"
  // little-endian. A character above U+FFFF is already two surrogate units in the u16string, so it
  // becomes four bytes.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// A UTF-16 page is read after its byte-order mark, in either byte order,
// whether the tool maps it (a file, or standard input that is one) or reads
// it block by block (a pipe); a lone surrogate becomes U+FFFD.
TEST(ToolTest, ReadsUtf16PagesAfterTheirByteOrderMark) {
  // The u"" literal must be split after \xD800, or the "b" would be read as another hex digit. The
  // value therefore holds a lone high surrogate between "a" and "b".
  std::u16string page = u"<html>\r\n<form name=caf\u00e9 action=/f\u00e9><input name=q value=\"\U0001F600 \u20ac\">"
                        u"<input name=lone value=\"a\xD800" u"b\"></form>\r\n";
  // Large enough to come through a pipe in several blocks.
  page += std::u16string(70000, u' ') + u"<form action=/2><input name=r value=\U0001F600></form>";
  for (const bool bigEndian : {false, true}) {
    const std::string file =
        pelmet::testing_support::WriteTempPage(bigEndian ? "utf16be.html" : "utf16le.html", Utf16File(page, bigEndian));
    // The same bytes are read three ways: as a named file, as standard input redirected from the
    // file, and through a pipe from cat.
    const std::pair<const char*, Result> runs[] = {
        {"a file", RunComponentTool("--json " + file, "2>/dev/null")},
        {"standard input from a file", RunComponentTool("--json - < " + file, "2>/dev/null")},
        {"a pipe", pelmet::testing_support::RunToolOnPipe("cat " + file, "--rules component --json -", "2>/dev/null")},
    };
    for (const auto& [how, result] : runs) {
      SCOPED_TRACE(std::string(how) + (bigEndian ? ", big-endian" : ", little-endian"));
      ASSERT_EQ(result.status, 0) << result.out;
      const auto forms = nlohmann::json::parse(result.out).at("forms");
      ASSERT_EQ(forms.size(), 2u);
      EXPECT_EQ(forms[0]["accepted"], true);
      EXPECT_EQ(forms[0]["name"], "caf\xC3\xA9");
      EXPECT_EQ(forms[0]["elements"][0]["value"], "\xF0\x9F\x98\x80 \xE2\x82\xAC");
      // The lone surrogate becomes U+FFFD, so the query carries its three UTF-8 bytes as
      // %EF%BF%BD.
      EXPECT_EQ(forms[0]["elements"][1]["value"], "a\xEF\xBF\xBD" "b");
      EXPECT_EQ(forms[0]["query"], "q=%F0%9F%98%80%20%E2%82%AC&lone=a%EF%BF%BDb");
      EXPECT_EQ(forms[0]["request"]["url"], "/f\xC3\xA9?q=%F0%9F%98%80%20%E2%82%AC&lone=a%EF%BF%BDb");
      // The second form lies past 140000 bytes of spaces. Its emoji is a surrogate pair that has
      // to be joined into one character before it is escaped as four bytes.
      EXPECT_EQ(forms[1]["query"], "r=%F0%9F%98%80");
    }
  }
}

TEST(ToolTest, ReadableOutputListsControls) {
  const Result result = RunComponentTool(Fixture("two_forms.html"));
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find("Form 1: name \"search\", method GET, action \"/find\""), std::string::npos)
      << result.out;
  // A block that was not accepted gets a single line with its reason, name and method, followed by
  // a blank line before the next block.
  EXPECT_NE(result.out.find("\nForm 2 (not accepted: the form tag has no ACTION): name \"noaction\", method POST\n\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("(*) \"en\" \"English\""), std::string::npos) << result.out;
}

// A missing file gives status 2 and a single line of output, starting "pelmet: cannot read". The
// first newline is also the last character.
TEST(ToolTest, MissingFileIsOneLineErrorWithStatus2) {
  const Result result = RunComponentTool(Fixture("does_not_exist.html"));
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out.rfind("pelmet: cannot read", 0), 0u) << result.out;
  EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;
}

// Empty input gives code page 65001, and the encoding's source is "default" because nothing
// declared one. There are no forms, and "unclosed_form_tag" is null.
TEST(ToolTest, PageWithoutFormsGivesEmptyList) {
  const Result result = RunComponentTool("--json - < /dev/null");
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(nlohmann::json::parse(result.out), nlohmann::json::parse(R"({"codepage":65001,"encoding":{"name":"utf-8","source":"default"},"forms":[],"unclosed_form_tag":null})"));
}

// An ASCII page of many small forms of several kinds: accepted or not, with
// a stray "</b form>" ending a block early, with controls of every kind.
std::string ManyFormsPage(int forms) {
  // i % 4 picks the kind of form. Cases 0 and 1 are accepted forms, GET and POST. Case 2 has no
  // ACTION, and case 3 is ended early by "</b form>". For example, i = 2 is form index 3, which is
  // not accepted.
  std::string page = "<html><body>\n";
  for (int i = 0; i < forms; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
      case 0:
        page += "<form name=f" + n + " action=/a" + n + "><input name=q value=" + n + "><select name=s>"
                "<option>x<option selected value=y" + n + ">Y</select></form>\n";
        break;
      case 1:
        page += "<FORM method=post action='/p?" + n + "'><textarea name=t>" + n +
                "</textarea><input type=radio name=r value=1><input type=radio name=r value=2 checked></FORM>\n";
        break;
      case 2:
        page += "<form name=noaction" + n + "><input name=lost value=" + n + "></form>\n";
        break;
      default:
        page += "<form action=/c" + n + "><input type=checkbox name=c checked></b form><input name=after></form>\n";
    }
  }
  return page + "</body></html>\n";
}

// Thousands of blocks are read and described apart and side by side: the
// output must still be the walk of one form object, block by block, in order.
TEST(ToolTest, ManyFormsComeOutAsOneWalkFindsThemInOrder) {
  constexpr int kForms = 3000;
  const std::string page = ManyFormsPage(kForms);
  const std::string file = testing::TempDir() + "many_forms.html";
  std::ofstream(file, std::ios::binary) << page;

  const Result json = RunComponentTool("--json " + file, "2>/dev/null");
  ASSERT_EQ(json.status, 0);
  const auto forms = nlohmann::json::parse(json.out).at("forms");

  // Calling FindHTMLForm with the page starts the walk, and each later call without an argument
  // moves to the next block. The loop also continues after a block that was not accepted, as long
  // as it left raw data. It stops when a call finds neither an accepted block nor any raw text.
  auto walker = pelmet::MakeRef<pelmet::HTMLForm>();
  std::size_t i = 0;
  for (pelmet::VBool found = walker->FindHTMLForm(pelmet::Text(page.begin(), page.end()));
       pelmet::IsTrue(found) || !walker->RawFormData().empty(); found = walker->FindHTMLForm(), ++i) {
    ASSERT_LT(i, forms.size());
    const auto& form = forms[i];
    SCOPED_TRACE(form.dump());
    EXPECT_EQ(form["index"], i + 1);
    EXPECT_EQ(form["accepted"], pelmet::IsTrue(found));
    EXPECT_EQ(form["raw"], pelmet::Narrow(walker->RawFormData()));
    EXPECT_EQ(form["name"], pelmet::Narrow(walker->Name()));
    EXPECT_EQ(form["method"], pelmet::Narrow(walker->Method()));
    EXPECT_EQ(form["action"], pelmet::Narrow(walker->Action()));
    EXPECT_EQ(form["elements"].size(), static_cast<std::size_t>(walker->FormElements()->Count()));
    EXPECT_EQ(form["query"], pelmet::Narrow(walker->Query()));
    // "reason" is null exactly when the block was accepted, and the request URL is null exactly
    // when it was not.
    EXPECT_EQ(form["reason"].is_null(), pelmet::IsTrue(found));
    EXPECT_EQ(form["request"]["url"].is_null(), !pelmet::IsTrue(found));
  }
  EXPECT_EQ(i, forms.size());
  // The walk and the tool agree on the count, and the count equals the number of forms generated:
  // 3000.
  EXPECT_EQ(i, static_cast<std::size_t>(kForms));

  const Result readable = RunComponentTool(file, "2>/dev/null");
  ASSERT_EQ(readable.status, 0);
  std::size_t at = 0;
  for (int index = 1; index <= kForms; ++index) {
    // Form index n comes from i = n - 1, so only n % 4 == 1 or 2 is accepted; these are the
    // generator's cases 0 and 1.
    const bool accepted = index % 4 == 1 || index % 4 == 2;  // no ACTION, or ended early by "</b form>"
    // Each search starts where the previous form was found, so the headings must appear in index
    // order. A heading such as "Form 1:" cannot match inside "Form 10:".
    at = readable.out.find("Form " + std::to_string(index) + (accepted ? ":" : " (not accepted: "), at);
    ASSERT_NE(at, std::string::npos) << "form " << index;
  }
}

}  // namespace
