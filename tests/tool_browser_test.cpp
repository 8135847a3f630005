// The tool reading and sending forms by browser rules (--rules browser): the
// forms and requests of the core's browser rules, reached by number, name or
// id, sent by the submit button --press names, in both output formats.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/run_tool.hpp"
#include "support/test_web_server.hpp"

namespace {

using nlohmann::json;
using pelmet::testing_support::RunTool;
using pelmet::testing_support::SourceFile;
using pelmet::testing_support::WriteTempPage;

// Resolves a page's name under tests/browser/pages/ through SourceFile, so the browser cases read
// the pages kept with the sources.
std::string BrowserPage(const char* name) { return SourceFile((std::string("tests/browser/pages/") + name).c_str()); }

// The request of the --form form, as "METHOD URL | body", by the rules
// the tool reads with when none are named: a browser's.
std::string RequestOf(const std::string& page, const std::string& options) {
  const auto result = RunTool("--json --base http://h/dir/p.html " + options + ' ' + page, "2>&1");
  // A failed run is returned as text rather than asserted, so the case's EXPECT_EQ prints the
  // status and the message next to the request it expected.
  if (result.status != 0) return "status " + std::to_string(result.status) + ": " + result.out;
  const json document = json::parse(result.out);
  // No --rules is passed here, so this guards that the tool's default is still the browser rules;
  // a run read by other rules is reported instead of compared.
  if (document.at("rules") != "browser") return "not read by browser rules";
  // Only the first form of the output is looked at, since each case picks one with --form; at()
  // throws if a key is missing, failing the test.
  const json& request = document.at("forms").at(0).at("request");
  if (request.is_null()) return "no request";
  return request.at("method").get<std::string>() + ' ' + request.at("url").get<std::string>() + " | " +
         (request.at("body").is_null() ? std::string() : request.at("body").get<std::string>());
}

// The flows a server of today expects, sent with no hand work.
TEST(ToolBrowser, FormsAreSentAsBrowsersSendThem) {
  // Each case's options go before the page, and expected is the "METHOD URL | body" text RequestOf
  // builds.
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
  // SCOPED_TRACE labels a failure with the case's description.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RequestOf(BrowserPage(c.page), c.options), c.expected);
  }
}

// --form takes a form's number, its name, or its id.
TEST(ToolBrowser, FormsByNumberNameOrId) {
  // The id "second" and the name "second" belong to different forms, the second and the third, so
  // the lookup order shows in the action sent.
  const std::string page = WriteTempPage(
      "ids.html", "<form id=first name=a action=/1></form><form id=second action=/2></form><form name=second action=/3></form>");
  // A GET from a form with no fields still ends its URL in "?".
  EXPECT_EQ(RequestOf(page, "--form 2"), "GET http://h/2? | ");
  EXPECT_EQ(RequestOf(page, "--form a"), "GET http://h/1? | ");
  // A name wins over an id.
  EXPECT_EQ(RequestOf(page, "--form second"), "GET http://h/3? | ");
  // No form is named "first", so the id finds the first form.
  EXPECT_EQ(RequestOf(page, "--form first"), "GET http://h/1? | ");
  // The status must be 2 here as when the component's rules are used.
  const auto missing = RunTool("--rules browser --form nothing " + page);
  EXPECT_EQ(missing.status, 2) << missing.out;  // as for the component's rules
  EXPECT_NE(missing.out.find("the page has no form named \"nothing\""), std::string::npos) << missing.out;
}

// Without --form every form is listed, and the one submit button's request is printed after the
// controls.
TEST(ToolBrowser, ReadableListingShowsIdsButtonsAndTheRequest) {
  const std::string page = WriteTempPage(
      "listing.html", "<form id=f action=/go method=post><input id=q name=q value='a b'><input type=checkbox name=c>"
                      "<button name=b value=1>Go</button></form>");
  // The readable output is compared whole, so any change to its layout or wording fails here.
  const auto result = RunTool("--rules browser " + page);
  ASSERT_EQ(result.status, 0) << result.out;
  // The unchecked checkbox is listed but not sent; the body "q=a+b&b=1" is 9 bytes, the
  // Content-Length shown.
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

// Each case must exit with status 2 and name the problem somewhere in its output.
TEST(ToolBrowser, WrongCombinationsAreUsageErrors) {
  // The page has one submit button, so an index past 1 cannot be pressed.
  const std::string page = WriteTempPage("usage.html", "<form><input type=submit></form>");
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--rules browser --press 1", "--press requires --form"},
      {"--rules component --form 1 --press 1", "--press takes --rules browser"},
      {"--rules browser --codepage 1252", "--codepage takes --rules component"},
      {"--codepage 1252", "--codepage takes --rules component"},
      {"--rules firefox", "--rules"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto result = RunTool(std::string(c.arguments) + ' ' + page);
    EXPECT_EQ(result.status, 2) << result.out;
    EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
  }
  // The only button is number 1, so pressing 2 is refused with the count of buttons.
  const auto unknown = RunTool("--rules browser --form 1 --press 2 " + page);
  EXPECT_EQ(unknown.status, 2) << unknown.out;
  EXPECT_NE(unknown.out.find("--press 2: the form has 1 submit button"), std::string::npos) << unknown.out;
}

}  // namespace

namespace {

using pelmet::testing_support::TestWebServer;

// Filled as a user fills it, then printed as a curl command: the login flow.
TEST(ToolBrowserSending, AFilledFormAsTheCurlCommandThatSendsIt) {
  const auto result = RunTool("--rules browser --form 1 --set username=bob@x.org --set password='p w' "
                              "--select lang=en --curl --base http://h/login.html " + BrowserPage("login.html"),
                              "2>&1");
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find("--data-raw 'csrfmiddlewaretoken=k9Xq2LmT7vBnR4sW&username=bob%40x.org&password=p+w&lang=en'"),
            std::string::npos)
      << result.out;
  // The URL keeps the action's own query "?next=/home", resolved against the --base page.
  EXPECT_NE(result.out.find("--url 'http://h/accounts/login/?next=/home'"), std::string::npos) << result.out;
}

TEST(ToolBrowserSending, ChecksRadioButtonsAndListsByValue) {
  const std::string page = WriteTempPage(
      "fill.html", "<form action=/f><input type=checkbox name=t value=a><input type=checkbox name=t value=b checked>"
                   "<input type=radio name=r value=x checked><input type=radio name=r value=y>"
                   "<select name=s multiple><option>1<option selected>2</select><textarea name=n>old</textarea></form>");
  // The checkbox t=b and the multiple select's option 2 are turned off, the radio r moves from x
  // to y, and fields are sent in the form's order.
  EXPECT_EQ(RequestOf(page, "--form 1 --select t=a --deselect t=b --select r=y --select s=1 --deselect s=2 --set n=new"),
            "GET http://h/f?t=a&r=y&s=1&n=new | ");
  // A value the radio group lacks is an error, and the message lists the values it has.
  const auto wrong = RunTool("--rules browser --form 1 --select r=z " + page);
  EXPECT_EQ(wrong.status, 2) << wrong.out;
  EXPECT_NE(wrong.out.find("has no value \"z\" (its values: \"x\", \"y\")"), std::string::npos) << wrong.out;
}

// A file upload sent to a server: the part carries the file's name, type
// and contents.
TEST(ToolBrowserSending, FilesAreUploaded) {
  // The server records each request it gets; the test stops early if it did not start.
  TestWebServer server;
  ASSERT_TRUE(server.Running());
  // The file mixes CRLF and LF so the check shows the part carries its bytes as they are.
  const std::string file = WriteTempPage("notes.txt", "line one\r\nline two\n");
  const std::string page = WriteTempPage(
      "upload.html", "<form action=/echo method=post enctype=multipart/form-data><input name=t value=x>"
                     "<input type=file name=f></form>");
  // --submit sends the request; the action /echo resolves against the server's URL given as
  // --base.
  const auto sent = RunTool("--rules browser --form 1 --attach f=" + file + " --submit --base " + server.Url("/p") + ' ' + page);
  ASSERT_EQ(sent.status, 0) << sent.out;
  const nlohmann::json records = server.Records();
  // One --submit must give exactly one request.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["method"], "POST");
  const std::string body = records[0]["body"].get<std::string>();
  EXPECT_NE(body.find("Content-Disposition: form-data; name=\"t\"\r\n\r\nx\r\n"), std::string::npos) << body;
  // The filename in the part is the file's last path component, without its directory.
  const std::string name = file.substr(file.rfind('/') + 1);
  EXPECT_NE(body.find("name=\"f\"; filename=\"" + name + "\"\r\nContent-Type: text/plain\r\n\r\nline one\r\nline two\n\r\n"),
            std::string::npos)
      << body;
  std::string contentType;
  // Headers are recorded as name-value pairs; the last Content-Type found is kept.
  for (const auto& header : records[0]["headers"])
    if (header[0] == "Content-Type") contentType = header[1];
  // rfind with position 0 checks only for a prefix, since the boundary's random part differs on
  // each run.
  EXPECT_EQ(contentType.rfind("multipart/form-data; boundary=----WebKitFormBoundary", 0), 0u) << contentType;
}

// Each case must exit with status 2, the arguments' problem named in the output.
TEST(ToolBrowserSending, AttachmentsThatCannotBeAreRefused) {
  const std::string page = WriteTempPage("attach.html", "<form><input type=file name=f><input name=t></form>");
  const struct {
    const char* arguments;
    int status;
    const char* message;
  } cases[] = {
      {"--rules browser --form 1 --attach f=/no/such/file", 2, "no such file"},
      {"--rules browser --form 1 --attach t=/etc/hostname", 2, "no file control named \"t\""},
      {"--rules browser --attach f=x", 2, "--attach requires --form"},
      {"--rules component --form 1 --attach f=x", 2, "--attach takes --rules browser"},
      {"--rules browser --form 1 --attach fx", 2, "--attach needs NAME=PATH"},
      {"--rules browser --form 1 --submit", 2, "needs --base"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto result = RunTool(std::string(c.arguments) + ' ' + page);
    EXPECT_EQ(result.status, c.status) << result.out;
    EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
  }
}

// --data adds fields the form does not have, after its own; --action sends
// the form elsewhere, over the submitter's formaction too; --query prints
// the query alone. By both rules.
TEST(ToolBrowser, DataActionAndQuery) {
  // The submit button's formaction /b replaces the form's /a when that button is pressed.
  const std::string page = WriteTempPage(
      "data_action.html", "<form action=/a method=post><input name=q value=\"a b\">"
                          "<input type=submit name=go value=Go formaction=/b></form>");
  const struct {
    const char* options;
    const char* expected;
  } cases[] = {
      {"--form 1 --data x=1 --data 'y=\xC3\xA9 z'", "POST http://h/b | q=a+b&go=Go&x=1&y=%C3%A9+z"},
      {"--form 1 --action /elsewhere", "POST http://h/elsewhere | q=a+b&go=Go"},
      {"--form 1 --press none --action 'http://other.example/x?k=1'", "POST http://other.example/x?k=1 | q=a+b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(RequestOf(page, c.options), c.expected);
  }
  // By the default browser rules a space is + and the pressed button's field is in the query.
  EXPECT_EQ(RunTool("--form 1 --data x=1 --query " + page).out, "q=a+b&go=Go&x=1\n");
  // By the component's rules the same form gives %20 for a space and no button field.
  EXPECT_EQ(RunTool("--rules component --form 1 --data x=1 --query " + page).out, "q=a%20b&x=1\n");
  const auto component = RunTool("--rules component --form 1 --action /elsewhere --base http://h/p " + page);
  // The component's request line shows the action as given, not resolved against --base.
  EXPECT_NE(component.out.find("\nPOST /elsewhere\n"), std::string::npos) << component.out;
  // Each line must be refused with status 2: --data, --query or --action without --form, --query
  // with --json, and --data without "=".
  for (const char* wrong : {"--data x=1", "--query", "--action /x", "--form 1 --query --json", "--form 1 --data x"}) {
    const auto result = RunTool(std::string(wrong) + ' ' + page);
    EXPECT_EQ(result.status, 2) << wrong << ": " << result.out;
  }
}

}  // namespace
