// The tool reading and sending forms by browser rules (--rules browser): the
// forms and requests of the core's browser rules, reached by number, name or
// id, sent by the submit button --press names, in both output formats.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/run_tool.hpp"

namespace {

using nlohmann::json;
using pelmet::testing_support::RunTool;
using pelmet::testing_support::SourceFile;
using pelmet::testing_support::WriteTempPage;

std::string BrowserPage(const char* name) { return SourceFile((std::string("tests/browser/pages/") + name).c_str()); }

// The request of the --form form, as "METHOD URL | body".
std::string RequestOf(const std::string& page, const std::string& options) {
  const auto result = RunTool("--rules browser --json --base http://h/dir/p.html " + options + ' ' + page, "2>&1");
  if (result.status != 0) return "status " + std::to_string(result.status) + ": " + result.out;
  const json document = json::parse(result.out);
  if (document.at("rules") != "browser") return "not read by browser rules";
  const json& request = document.at("forms").at(0).at("request");
  if (request.is_null()) return "no request";
  return request.at("method").get<std::string>() + ' ' + request.at("url").get<std::string>() + " | " +
         (request.at("body").is_null() ? std::string() : request.at("body").get<std::string>());
}

// The flows a server of today expects, sent with no hand work.
TEST(ToolBrowser, FormsAreSentAsBrowsersSendThem) {
  const struct {
    const char* what;
    const char* page;
    const char* options;
    const char* expected;
  } cases[] = {
      {"a login page: e-mail field, apostrophe-quoted CSRF token, selected=\"selected\"", "login.html", "--form 1",
       "POST http://h/accounts/login/?next=/home | csrfmiddlewaretoken=k9Xq2LmT7vBnR4sW&username=ada%40example.org"
       "&password=s3cret+pass&lang=fr"},
      {"a form without action posts to its page", "no_action.html", "--form 1",
       "POST http://h/dir/p.html | comment=first&send=Post"},
      {"a list of checkboxes", "checkboxes.html", "--form 1", "POST http://h/topics | topic=html&topic=http&newsletter=on"},
      {"an untouched optional select", "select_placeholder.html", "--form 1",
       "GET http://h/choose?country=&size=Extra+small | "},
      {"the default button", "two_submit_buttons.html", "--form 1",
       "POST http://h/admin/article/7/change/ | title=Hello&_save=Save"},
      {"the second button by number", "two_submit_buttons.html", "--form 1 --press 2",
       "POST http://h/admin/article/7/change/ | title=Hello&_continue=Save+and+continue"},
      {"by name", "two_submit_buttons.html", "--form 1 --press _continue",
       "POST http://h/admin/article/7/change/ | title=Hello&_continue=Save+and+continue"},
      {"by name and value", "two_submit_buttons.html", "--form 1 '--press=_save=Save'",
       "POST http://h/admin/article/7/change/ | title=Hello&_save=Save"},
      {"no button", "two_submit_buttons.html", "--form 1 --press none", "POST http://h/admin/article/7/change/ | title=Hello"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RequestOf(BrowserPage(c.page), c.options), c.expected);
  }
}

// --form takes a form's number, its name, or its id.
TEST(ToolBrowser, FormsByNumberNameOrId) {
  const std::string page = WriteTempPage(
      "ids.html", "<form id=first name=a action=/1></form><form id=second action=/2></form><form name=second action=/3></form>");
  EXPECT_EQ(RequestOf(page, "--form 2"), "GET http://h/2? | ");
  EXPECT_EQ(RequestOf(page, "--form a"), "GET http://h/1? | ");
  // A name wins over an id.
  EXPECT_EQ(RequestOf(page, "--form second"), "GET http://h/3? | ");
  EXPECT_EQ(RequestOf(page, "--form first"), "GET http://h/1? | ");
  const auto missing = RunTool("--rules browser --form nothing " + page);
  EXPECT_EQ(missing.status, 2) << missing.out;  // as for the component's rules
  EXPECT_NE(missing.out.find("the page has no form named \"nothing\""), std::string::npos) << missing.out;
}

TEST(ToolBrowser, ReadableListingShowsIdsButtonsAndTheRequest) {
  const std::string page = WriteTempPage(
      "listing.html", "<form id=f action=/go method=post><input id=q name=q value='a b'><input type=checkbox name=c>"
                      "<button name=b value=1>Go</button></form>");
  const auto result = RunTool("--rules browser " + page);
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(result.out,
            "Form 1: id \"f\", name \"\", method POST, action \"/go\"\n"
            "  input text \"q\" id \"q\" = \"a b\"\n"
            "  input checkbox \"c\" = \"on\" [unchecked]\n"
            "  button submit \"b\" = \"1\" [submit button 1]\n"
            "Request (pressing Enter: the default button, submit button 1):\n"
            "POST /go\n"
            "Content-Type: application/x-www-form-urlencoded\n"
            "Content-Length: 9\n"
            "\n"
            "q=a+b&b=1\n");
}

TEST(ToolBrowser, WrongCombinationsAreUsageErrors) {
  const std::string page = WriteTempPage("usage.html", "<form><input type=submit></form>");
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--rules browser --press 1", "--press requires --form"},
      {"--form 1 --press 1", "--press takes --rules browser"},
      {"--rules browser --form 1 --set a=b", "filling and sending take --rules component"},
      {"--rules browser --codepage 1252", "--codepage is for --rules component"},
      {"--rules firefox", "--rules"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto result = RunTool(std::string(c.arguments) + ' ' + page);
    EXPECT_EQ(result.status, 2) << result.out;
    EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
  }
  const auto unknown = RunTool("--rules browser --form 1 --press 2 " + page);
  EXPECT_EQ(unknown.status, 2) << unknown.out;
  EXPECT_NE(unknown.out.find("--press 2: the form has 1 submit button"), std::string::npos) << unknown.out;
}

}  // namespace
