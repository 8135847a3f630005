// The tool's query and request output, the code page choice and filling a
// form from the command line, run end to end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/run_tool.hpp"

namespace {

using nlohmann::json;
using pelmet::testing_support::Fixture;
using pelmet::testing_support::RunComponentTool;

const std::string kPage = Fixture("submit_forms.html");

// Runs the tool with `--json` and the given options on kPage, with standard error dropped. A
// non-zero status fails the test and returns an empty array, so an error message is never handed
// to the JSON parser.
json Forms(const std::string& options) {
  const auto result = RunComponentTool("--json " + options + ' ' + kPage, "2>/dev/null");
  EXPECT_EQ(result.status, 0) << options;
  return result.status == 0 ? json::parse(result.out).at("forms") : json::array();
}

// The header the tool builds for a POST body: lines ended by CR LF, a blank line, then the body
// itself. Content-Length counts the body's bytes after escaping, so a body of "f=x" gives
// "Content-Length: 3".
std::string Header(const std::string& body) {
  return "Accept: */*\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The GET form's URL is its action, which already holds "?lang=en", with the query joined by "&".
// The POST form has the bare action as its URL, and its query goes in the header. The third form
// has a query but neither a URL nor a header.
TEST(ToolRequest, JsonCarriesQueryAndRequestOfEveryForm) {
  const json forms = Forms("");
  ASSERT_EQ(forms.size(), 3u);

  // "é" is two UTF-8 bytes, each escaped on its own; a space becomes %20 rather than "+", and "+"
  // itself becomes %2B.
  const std::string find = "q=caf%C3%A9%201%2B1&safe=TRUE&sort=new";
  EXPECT_EQ(forms[0]["query"], find);
  EXPECT_EQ(forms[0]["request"], (json{{"url", "/find?lang=en&" + find}, {"header", nullptr}}));

  const std::string order = "token=a%2Fb&note=%F0%9F%98%80%E3%81%82&extras=card&ship=std&comment=";
  EXPECT_EQ(forms[1]["query"], order);
  EXPECT_EQ(forms[1]["request"], (json{{"url", "/order"}, {"header", Header(order)}}));

  EXPECT_EQ(forms[2]["query"], "f=x");  // PUT: nothing written
  EXPECT_EQ(forms[2]["request"], (json{{"url", nullptr}, {"header", nullptr}}));
}

// `--codepage 65001` is UTF-8 and gives the same queries as no option. Code page 1252 writes "é"
// as its single byte, so it is escaped as %E9.
TEST(ToolRequest, CodePageChoosesTheEscapes) {
  EXPECT_EQ(Forms("--codepage 65001")[1]["query"], Forms("")[1]["query"]);  // UTF-8 by default
  const json forms = Forms("--codepage 1252");
  EXPECT_EQ(forms[0]["query"], "q=caf%E9%201%2B1&safe=TRUE&sort=new");
  // An astral character is one "?", a character 1252 lacks another.
  EXPECT_EQ(forms[1]["query"], "token=a%2Fb&note=%3F%3F&extras=card&ship=std&comment=");

}

// The request as it goes on the wire, each line ended by LF.
TEST(ToolRequest, ReadableOutputEndsWithTheRequest) {
  // The readable output for a form chosen by name ends with the request as it would be sent. The
  // header lines end in LF here, then a blank line, the body, and a final LF.
  const auto post = RunComponentTool("--form order " + kPage);
  ASSERT_EQ(post.status, 0) << post.out;
  const std::string body = "token=a%2Fb&note=%F0%9F%98%80%E3%81%82&extras=card&ship=std&comment=";
  const std::string wire = "Request:\nPOST /order\nAccept: */*\nContent-Type: application/x-www-form-urlencoded\n"
                           "Content-Length: " + std::to_string(body.size()) + "\n\n" + body + '\n';
  ASSERT_GE(post.out.size(), wire.size());
  EXPECT_EQ(post.out.substr(post.out.size() - wire.size()), wire) << post.out;
  EXPECT_EQ(post.out.find("Form 1"), std::string::npos) << "only the chosen form is shown";

  const auto get = RunComponentTool("--form 1 " + kPage);
  ASSERT_EQ(get.status, 0) << get.out;
  const std::string getWire = "Request:\nGET /find?lang=en&q=caf%C3%A9%201%2B1&safe=TRUE&sort=new\n";
  ASSERT_GE(get.out.size(), getWire.size());
  EXPECT_EQ(get.out.substr(get.out.size() - getWire.size()), getWire) << get.out;
}

// Fills change only the chosen form, before its query is built. The JSON then holds that one form,
// and "index" keeps the form's place on the page.
TEST(ToolRequest, FillsTheChosenFormBeforeTheQueryIsBuilt) {
  const json forms = Forms("--form order --set note=\"a b\" --set token=é --select extras=bag --select ship=fast");
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0]["index"], 2);
  // A multiple list keeps its other selection; a radio group does not.
  EXPECT_EQ(forms[0]["query"], "token=%C3%A9&note=a%20b&extras=bag&extras=card&ship=fast&comment=");
  // The elements here are token, note, extras, ship and comment, so element 3 is the radio group.
  // Its first option, "std", was checked on the page and is unchecked once "fast" is chosen.
  EXPECT_EQ(forms[0]["elements"][3]["options"][0]["selected"], false);
  // Content-Length follows the filled body, not the body the page would have given.
  EXPECT_EQ(forms[0]["request"]["header"], Header(forms[0]["query"].get<std::string>()));

  EXPECT_EQ(Forms("--form find --select sort=old --uncheck safe")[0]["query"],
            "q=caf%C3%A9%201%2B1&safe=FALSE&sort=old");
  // The second `--set` replaces the first. A "%" in the value is escaped to %25; it is never read
  // as the start of an escape.
  EXPECT_EQ(Forms("--form 1 --set q= --set q=x%")[0]["query"], "q=x%25&safe=TRUE&sort=new");
}

// The same two steps in the opposite order give the opposite value, because the step given last
// decides.
TEST(ToolRequest, FillStepsApplyInCommandLineOrder) {
  EXPECT_EQ(Forms("--form 1 --uncheck safe --check safe")[0]["query"],
            "q=caf%C3%A9%201%2B1&safe=TRUE&sort=new");
  EXPECT_EQ(Forms("--form 1 --check safe --uncheck safe")[0]["query"],
            "q=caf%C3%A9%201%2B1&safe=FALSE&sort=new");
}

// Each of these runs ends with status 2 and a single line. The line names the form the way the
// user named it: "form 1" for an index, or "form named" for a name.
TEST(ToolRequest, NamesAndValuesNotInTheFormAreClearErrors) {
  struct Row {
    std::string options;
    std::string message;
  };
  const Row rows[] = {
      {"--form 1 --set nothere=1", "pelmet: form 1: the form has no control named \"nothere\"\n"},
      {"--form find --check q", "pelmet: form named \"find\": control \"q\" is a TEXT, not a checkbox\n"},
      {"--form 1 --set sort=x", "pelmet: form 1: control \"sort\" is a SELECT, not a text-like control\n"},
      {"--form 2 --select ship=slow",
       "pelmet: form 2: RADIO \"ship\" has no option \"slow\" (its values: \"std\", \"fast\")\n"},
      {"--form 7", "pelmet: the page has no form 7\n"},
      {"--form nosuch", "pelmet: the page has no form named \"nosuch\"\n"},
  };
  for (const Row& row : rows) {
    const auto result = RunComponentTool(row.options + ' ' + kPage);
    EXPECT_EQ(result.status, 2) << row.options;
    EXPECT_EQ(result.out, row.message) << row.options;
  }
}

}  // namespace
