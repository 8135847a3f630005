// What the tool's readable output shows, run end to end: the page's text
// escaped, one kind of line end, why a block was not accepted, a form tag
// left open, and the runs the documentation shows, as the tool prints them.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/run_tool.hpp"

namespace {

using nlohmann::json;
using pelmet::testing_support::Fixture;
using pelmet::testing_support::RunComponentTool;
using pelmet::testing_support::RunTool;
using pelmet::testing_support::SourceFile;
using pelmet::testing_support::WriteTempPage;
using Result = pelmet::testing_support::ToolResult;

// A control, C1 control or DEL, raw, in what the output holds: only LF may
// stand there, as a line end.
std::string RawControlIn(const std::string& out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F)
      return "byte " + std::to_string(byte) + " at " + std::to_string(i);
    if (byte == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) <= 0x9F)
      return "C1 control at " + std::to_string(i);
  }
  return {};
}

// Values a page can hold and how the readable output shows them.
struct Escape {
  std::string value;  // page bytes of the value: in double quotes, or bare when it holds one
  std::string shown;  // between the quotes of the readable output
  // Where browser rules read another value: a NUL is U+FFFD, a text
  // input's value loses its line breaks.
  std::string shownByBrowserRules = shown;
};

const Escape kEscapes[] = {
    {"\x1b[31mred\x1b[0m", "\\u{1B}[31mred\\u{1B}[0m"},  // colour escape sequences
    {"bell\x07", "bell\\u{07}"},
    {std::string("a\0b", 3), "a\\u{00}b", "a\xEF\xBF\xBD" "b"},
    {"\x01\x1f", "\\u{01}\\u{1F}"},
    {"a\tb", "a\\tb"},
    {"l1\nl2", "l1\\nl2", "l1l2"},
    {"l1\r\nl2", "l1\\r\\nl2", "l1l2"},  // inside a value a line break is text, not a line end
    {"q\\", "q\\\\"},            // no longer reads like an escaped quote
    {"say\"hi\"", "say\\\"hi\\\""},
    {"del\x7f", "del\\u{7F}"},
    {"\xc2\x85\xc2\x9b" "2J", "\\u{85}\\u{9B}2J"},  // C1: next line, the 8-bit CSI
    {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0"},
};

TEST(ToolOutput, ReadableOutputEscapesWhatTheTerminalWouldObey) {
  std::string page = "<form action=/a>";
  for (std::size_t i = 0; i < std::size(kEscapes); ++i) {
    const std::string& value = kEscapes[i].value;
    page += "<input name=c" + std::to_string(i) + " value=" +
            (value.find('"') == std::string::npos ? '"' + value + '"' : value) + '>';
  }
  page += "</form>";
  const std::string file = WriteTempPage("escapes.html", page);

  const Result readable = RunComponentTool(file);
  ASSERT_EQ(readable.status, 0) << readable.out;
  EXPECT_EQ(RawControlIn(readable.out), "") << readable.out;
  const Result byBrowserRules = RunTool(file);
  ASSERT_EQ(byBrowserRules.status, 0) << byBrowserRules.out;
  EXPECT_EQ(RawControlIn(byBrowserRules.out), "") << byBrowserRules.out;
  for (std::size_t i = 0; i < std::size(kEscapes); ++i) {
    const std::string name = "\"c" + std::to_string(i) + "\" = \"";
    const std::string line = "  TEXT " + name + kEscapes[i].shown + "\"\n";
    EXPECT_NE(readable.out.find(line), std::string::npos) << line << "in\n" << readable.out;
    const std::string browserLine = "  input text " + name + kEscapes[i].shownByBrowserRules + "\"\n";
    EXPECT_NE(byBrowserRules.out.find(browserLine), std::string::npos) << browserLine << "in\n" << byBrowserRules.out;
  }

  // The JSON keeps the exact text.
  const Result asJson = RunComponentTool("--json " + file, "2>/dev/null");
  ASSERT_EQ(asJson.status, 0);
  const json elements = json::parse(asJson.out)["forms"][0]["elements"];
  ASSERT_EQ(elements.size(), std::size(kEscapes));
  for (std::size_t i = 0; i < std::size(kEscapes); ++i) EXPECT_EQ(elements[i]["value"], kEscapes[i].value) << i;
}

// Every field of the page that the readable output shows, quoted or not:
// names, the method, the action in the heading and in the request line,
// option values and texts.
TEST(ToolOutput, EveryShownFieldIsEscaped) {
  const std::string file = WriteTempPage(
      "escaped_fields.html",
      "<form name=\"n\x1b]0;x\x07\" action=\"/a\\\x1b[2J\"><select name=\"s\t\"><option value=v\">T\x9b"
      "</select><input type=radio name=\"r\r\" value=\"\x7f\" checked></form>"
      "<form action=/p method=\"po\x1bst\"><input name=q></form>");
  const Result byBrowserRules = RunTool(file);
  ASSERT_EQ(byBrowserRules.status, 0) << byBrowserRules.out;
  EXPECT_EQ(RawControlIn(byBrowserRules.out), "") << byBrowserRules.out;
  const Result result = RunComponentTool(file);
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(RawControlIn(result.out), "") << result.out;
  EXPECT_EQ(result.out,
            "Form 1: name \"n\\u{1B}]0;x\\u{07}\", method GET, action \"/a\\\\\\u{1B}[2J\"\n"
            "  SELECT \"s\\t\"\n"
            "    ( ) \"v\\\"\" \"T\xEF\xBF\xBD\"\n"  // a byte that is no UTF-8 is U+FFFD by then
            "  RADIO \"r\\r\"\n"
            "    (*) \"\\u{7F}\"\n"
            "Note [no-selected-option] <select name=\"s\\t\">: no option of this single-choice list is selected, "
            "so nothing is sent for it; a browser sends its first option.\n"
            "Query: r%0D=%7F\n"
            "Request:\n"
            "GET /a\\\\\\u{1B}[2J?r%0D=%7F\n"
            "\n"
            "Form 2: name \"\", method PO\\u{1B}ST, action \"/p\"\n"
            "  TEXT \"q\" = \"\"\n"
            "Query: q=\n"
            "Request: none, method \"PO\\u{1B}ST\" sends nothing\n");
}

// LF ends every line, also the request's header lines that go out with
// CR LF (so that `grep 'Content-Length: 21$'` finds them); no line ends in
// a space. The JSON keeps the header's CR LF.
TEST(ToolOutput, ReadableOutputEndsEveryLineWithLf) {
  for (const std::string& page :
       {SourceFile("examples/sample.html"), Fixture("two_forms.html"), Fixture("submit_forms.html")}) {
    SCOPED_TRACE(page);
    for (const Result& result : {RunTool(page), RunComponentTool(page)}) {
      ASSERT_EQ(result.status, 0) << result.out;
      EXPECT_EQ(result.out.find('\r'), std::string::npos) << result.out;
      EXPECT_EQ(result.out.find(" \n"), std::string::npos) << result.out;
      EXPECT_EQ(result.out.back(), '\n');
    }
  }
  const Result sample = RunComponentTool(SourceFile("examples/sample.html"));
  EXPECT_NE(sample.out.find("\nPOST /login\nAccept: */*\nContent-Type: application/x-www-form-urlencoded\n"
                            "Content-Length: 21\n\npw=&keep=TRUE&note=hi\n"),
            std::string::npos)
      << sample.out;
  const Result asJson = RunComponentTool("--json " + SourceFile("examples/sample.html"), "2>/dev/null");
  EXPECT_EQ(json::parse(asJson.out)["forms"][2]["request"]["header"],
            "Accept: */*\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 21\r\n\r\n"
            "pw=&keep=TRUE&note=hi");
}

// A block that was found but not accepted says why, and gets no query and
// no request, readable or in the JSON.
TEST(ToolOutput, BlocksNotAcceptedSayWhyAndHaveNoRequest) {
  struct Row {
    const char* page;
    const char* readable;  // the whole output
    const char* reason;    // in the JSON
  };
  const Row rows[] = {
      {"<form name=n method=post><input name=x></form>",
       "Form 1 (not accepted: the form tag has no ACTION): name \"n\", method POST\n", "no-action"},
      {"<form action=\"\"></form>", "Form 1 (not accepted: the form tag has no ACTION): name \"\", method GET\n",
       "no-action"},
      {"<form action=/a><input name=x></b form><input name=y></form>",
       "Form 1 (not accepted: no closing FORM tag, the block ends at \"</b form>\")\n", "no-closing-form-tag"},
      {"<form action=/a></form >",
       "Form 1 (not accepted: no closing FORM tag, the block ends at \"</form >\")\n", "no-closing-form-tag"},
      {"<form action=/a></x\x1b[1m form>",
       "Form 1 (not accepted: no closing FORM tag, the block ends at \"</x\\u{1B}[1m form>\")\n",
       "no-closing-form-tag"},
      {"<form action=/a></xyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy form>",
       "Form 1 (not accepted: no closing FORM tag, the block ends at "
       "\"</xyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\"...)\n",
       "no-closing-form-tag"},
      {"<form action=/a </FORM>",
       "Form 1 (not accepted: the form tag has no \">\" before the closing tag \"</FORM>\")\n",
       "form-tag-not-closed"},
      {"<form action=/a\n</form\x07>",
       "Form 1 (not accepted: no closing FORM tag, the block ends at \"</form\\u{07}>\")\n", "no-closing-form-tag"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.page);
    const std::string file = WriteTempPage("not_accepted.html", row.page);
    const Result readable = RunComponentTool(file);
    EXPECT_EQ(readable.status, 0);
    EXPECT_EQ(readable.out, row.readable);

    const Result asJson = RunComponentTool("--json " + file, "2>/dev/null");
    ASSERT_EQ(asJson.status, 0);
    const json form = json::parse(asJson.out)["forms"][0];
    EXPECT_EQ(form["accepted"], false);
    EXPECT_EQ(form["reason"], row.reason);
    EXPECT_EQ(form["request"], (json{{"url", nullptr}, {"header", nullptr}}));
  }
  // An accepted block has no reason.
  const Result accepted = RunComponentTool("--json " + Fixture("two_forms.html"), "2>/dev/null");
  EXPECT_EQ(json::parse(accepted.out)["forms"][0]["reason"], nullptr);
}

// `--form` on a block that was not accepted describes it as the listing
// does; fills on it are refused with the reason, not "no control named".
TEST(ToolOutput, FormOptionOnABlockNotAcceptedSaysWhy) {
  const std::string file = WriteTempPage(
      "form_not_accepted.html",
      "<form name=n method=post><input name=x></form>\n<form action=/a><input name=y></b form>");
  struct Row {
    std::string options;
    int status;
    std::string out;
  };
  const Row rows[] = {
      {"--form 1", 0, "Form 1 (not accepted: the form tag has no ACTION): name \"n\", method POST\n"},
      {"--form n", 0, "Form 1 (not accepted: the form tag has no ACTION): name \"n\", method POST\n"},
      {"--form 1 --set x=1", 2,
       "pelmet: form 1 was not accepted (the form tag has no ACTION), so it cannot be filled\n"},
      {"--form n --check x", 2,
       "pelmet: form named \"n\" was not accepted (the form tag has no ACTION), so it cannot be filled\n"},
      {"--form 2 --set y=1", 2,
       "pelmet: form 2 was not accepted (no closing FORM tag, the block ends at \"</b form>\"), so it cannot be "
       "filled\n"},
  };
  for (const Row& row : rows) {
    const Result result = RunComponentTool(row.options + ' ' + file);
    EXPECT_EQ(result.status, row.status) << row.options;
    EXPECT_EQ(result.out, row.out) << row.options;
  }
}

// A walk that ends at a form tag with no closing tag after it (a page cut
// short) says so, also when nothing before it was a form.
TEST(ToolOutput, AFormTagWithoutClosingTagIsReported) {
  struct Row {
    std::string page;
    std::string readableEnd;  // how the readable output ends
    json unclosed;            // "unclosed_form_tag" in the JSON
    std::size_t forms;
  };
  const Row rows[] = {
      {"<html>\n<body>\n<form action=/a><input name=q>\n",
       "A form tag was found on line 3, but no closing FORM tag after it.\n", {{"line", 3}}, 0},
      {"</x form>\n<FORM action=/a>", "A form tag was found on line 2, but no closing FORM tag after it.\n",
       {{"line", 2}}, 0},
      {"<form action=/a></form>\n<p>\n<Form action=/b><input", "GET /a?\n\nA form tag was found on line 3, but "
       "no closing FORM tag after it.\n", {{"line", 3}}, 1},
      {"<html>no forms</html>", "No forms found.\n", nullptr, 0},
      {"<form action=/a></form> formless", "GET /a?\n", nullptr, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.page);
    const std::string file = WriteTempPage("unclosed.html", row.page);
    const Result readable = RunComponentTool(file);
    EXPECT_EQ(readable.status, 0);
    ASSERT_GE(readable.out.size(), row.readableEnd.size()) << readable.out;
    EXPECT_EQ(readable.out.substr(readable.out.size() - row.readableEnd.size()), row.readableEnd) << readable.out;
    EXPECT_EQ(readable.out.find("No forms found."), row.readableEnd.starts_with("No forms") ? 0 : std::string::npos);

    const Result asJson = RunComponentTool("--json " + file, "2>/dev/null");
    ASSERT_EQ(asJson.status, 0);
    const json document = json::parse(asJson.out);
    EXPECT_EQ(document["forms"].size(), row.forms);
    EXPECT_EQ(document["unclosed_form_tag"], row.unclosed);
  }
}

// Every run the README and the tool's manual show ("$ build/tool/pelmet
// ARGUMENTS" in a code block, the output after it) is what the tool prints,
// run from the repository's top folder.
TEST(ToolOutput, DocumentedRunsAreWhatTheToolPrints) {
  const std::string prompt = "\n$ build/tool/pelmet ";
  for (const char* document : {"README.md", "docs/tool.md"}) {
    SCOPED_TRACE(document);
    std::ifstream file(SourceFile(document));
    ASSERT_TRUE(file) << SourceFile(document);
    std::stringstream content;
    content << file.rdbuf();
    const std::string text = content.str();
    int runs = 0;
    for (std::size_t at = text.find(prompt); at != std::string::npos; at = text.find(prompt, at + 1)) {
      const std::size_t argumentsStart = at + prompt.size();
      const std::size_t lineEnd = text.find('\n', argumentsStart);
      const std::size_t blockEnd = text.find("\n```", lineEnd);
      ASSERT_NE(blockEnd, std::string::npos);
      const std::string arguments = text.substr(argumentsStart, lineEnd - argumentsStart);
      const std::string shown = text.substr(lineEnd + 1, blockEnd + 1 - (lineEnd + 1));
      const Result result = RunTool(arguments, "2>&1", "cd '" + SourceFile("") + "' && ");
      EXPECT_EQ(result.status, 0) << arguments;
      EXPECT_EQ(result.out, shown) << arguments;
      ++runs;
    }
    EXPECT_GT(runs, 0) << "no run shown";
  }
}

}  // namespace
