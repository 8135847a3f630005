// The tool against servers that misbehave (tests/dll/hostile_web_server.py):
// each answer gives a defined result, in bounded time and memory: an error
// line naming the address with status 3, or a page read as documented.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/run_tool.hpp"
#include "support/test_web_server.hpp"

namespace {

using pelmet::testing_support::RunTool;
using pelmet::testing_support::TestWebServer;
using pelmet::testing_support::ToolResult;

constexpr const char* kHostileServer = "tests/dll/hostile_web_server.py";

struct Case {
  std::string path;     // on the plain port, or the HTTPS one for "https:/PATH"
  std::string options;  // before the address
  int status;
  // With status 3: the cause after "pelmet: ADDRESS: ", exactly, or its
  // start when it ends in "..."; else fragments of standard output.
  std::vector<std::string> expected;
  std::vector<std::string> absent = {};  // nowhere in the output
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ToolHostileWeb, EveryMisbehaviourHasItsDefinedResult) {
  const TestWebServer server(kHostileServer);
  ASSERT_TRUE(server.Running());
  const std::string larger = "the page is larger than 64 MiB, the most pelmet reads";
  const std::string closedEarly = "the connection closed before the whole answer came (transfer closed with ";
  const std::string notHttp = ", which is not an http or https address; not followed";
  const std::string untrusted = "the server's certificate is not trusted (SSL certificate problem: self-signed certificate)"
                                "; --insecure reads the page all the same, unsafely";
  const std::string controlForm = "Form 1: name \"control\", method POST, action \"/echo\"";
  const Case cases[] = {
      {"/page", "", 0, {controlForm}},
      // Compressed when asked: read as the page it expands to.
      {"/deflate-page", "", 0, {controlForm, "input text \"q\" = \"a b\""}},
      // Bounded by libcurl at 300 KiB, by the tool before that.
      {"/endless-headers", "", 3, {"the answer's headers are larger than 256 KiB, the most pelmet reads"}},
      {"/slow-headers", "--timeout 2", 3, {"timed out: no whole answer within 2 seconds (see --timeout)"}},
      {"/slow-body", "--timeout 2", 3, {"timed out: no whole answer within 2 seconds (see --timeout)"}},
      {"/slow-body", "--timeout 0.5", 3, {"timed out: no whole answer within 0.5 seconds (see --timeout)"}},
      // Refused on its Content-Length, before the body.
      {"/huge-declared", "", 3, {larger + " (its Content-Length says 10737418240 bytes)"}},
      // Stopped by the tool as the bytes come, and as they expand.
      {"/huge-chunked", "", 3, {larger}},
      {"/gzip-bomb", "", 3, {larger}},
      {"/short-length", "", 3, {closedEarly + "990 bytes remaining to read)"}},
      {"/closed-mid-body", "", 3, {closedEarly + "outstanding read data remaining)"}},
      {"/bad-chunked", "", 3, {"the answer could not be read (...", "chunked"}},
      // Exactly the declared 10 bytes: the form after them is never read.
      {"/long-length", "", 0, {"No forms found."}, {"beyond", "past"}},
      // Read as UTF-8, the default, and said so.
      {"/unknown-charset", "", 0,
       {"pelmet: the Content-Type \"text/html; charset=x-no-such-charset\" names no charset known here; "
        "read as utf-8 (from the default)\n",
        "input text \"word\" = \"caf\xc3\xa9\""}},
      {"/unknown-charset", "--json", 0, {"\"encoding\":{\"name\":\"utf-8\",\"source\":\"default\"}", "caf\xc3\xa9"}},
      {"/redirect-file", "", 3, {"redirected to file:///etc/passwd" + notHttp}, {"root:"}},
      {"/redirect-ftp", "", 3, {"redirected to ftp://127.0.0.1/x" + notHttp}},
      {"/redirect-javascript", "", 3, {"redirected to javascript:alert(1)" + notHttp}},
      {"/redirect-unparsable", "", 3, {"redirected to http://[::1, which cannot be followed (..."}},
      {"/redirect-bad-port", "", 3, {"redirected to http://127.0.0.1:99999/, which cannot be followed (..."}},
      {"/redirect-loop", "", 3, {"gave up after 20 redirects, the last to /redirect-loop (a redirect loop?)"}},
      {"https:/page", "", 3, {untrusted}},
      {"https:/page", "--insecure", 0, {controlForm}},
      {"https:/page", "--insecure --form 1 --submit --output -", 0, {"q=a+b&go=Send"}},
      // The cookies a run keeps, as the form of the page sends them back:
      // "secureonly" too, libcurl taking 127.0.0.1 for a secure place;
      // the ones with a foreign or top-level domain, expired, without a
      // name or "=", or too large, never.
      {"/odd-cookies", "--form 1 --submit --output -", 0,
       {"plain=1", "forever=5", "odd=7", "secureonly=6"},
       {"foreign", "tld", "expired", "noequals", "novalue", "big", "dots"}},
  };
  for (const Case& c : cases) {
    const bool secure = c.path.starts_with("https:");
    const std::string address = secure ? server.SecureUrl(c.path.substr(6)) : server.Url(c.path);
    const ToolResult got = RunTool(c.options + ' ' + address);
    SCOPED_TRACE(c.options + ' ' + address + "\n" + got.out.substr(0, 2000));
    EXPECT_EQ(got.status, c.status);
    if (c.status == 3) {
      // One line: "pelmet: ADDRESS: CAUSE".
      const std::string prefix = "pelmet: " + address + ": ";
      if (got.out.rfind(prefix, 0) != 0) {
        ADD_FAILURE() << "not an error line naming the address";
        continue;
      }
      EXPECT_EQ(got.out.find('\n'), got.out.size() - 1);
      const std::string cause = got.out.substr(prefix.size(), got.out.size() - prefix.size() - 1);
      const std::string& wanted = c.expected.front();
      if (wanted.ends_with("..."))
        EXPECT_EQ(cause.substr(0, wanted.size() - 3), wanted.substr(0, wanted.size() - 3));
      else
        EXPECT_EQ(cause, wanted);
      for (std::size_t i = 1; i < c.expected.size(); ++i) EXPECT_TRUE(Contains(cause, c.expected[i])) << c.expected[i];
    } else {
      for (const std::string& part : c.expected) EXPECT_TRUE(Contains(got.out, part)) << part;
    }
    for (const std::string& part : c.absent) EXPECT_FALSE(Contains(got.out, part)) << part;
  }
}

// The curl command carries --insecure when the run has it, and then reads
// the page of the self-signed server as the tool does.
TEST(ToolHostileWeb, CurlCommandIsInsecureOnlyWhenAsked) {
  const TestWebServer server(kHostileServer);
  ASSERT_TRUE(server.Running());
  const std::string page = server.SecureUrl("/page");
  const ToolResult safe = RunTool("--insecure " + page + " --form 1 --curl");
  ASSERT_EQ(safe.status, 0) << safe.out;
  EXPECT_TRUE(Contains(safe.out, " --insecure ")) << safe.out;
  std::unique_ptr<FILE, int (*)(FILE*)> shell(popen(("timeout 20 " + safe.out).c_str(), "r"), pclose);
  std::string answer;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, shell.get())) answer.append(buffer, n);
  EXPECT_EQ(pclose(shell.release()), 0) << safe.out;
  EXPECT_EQ(answer, "q=a+b&go=Send");

  const ToolResult plain = RunTool(server.Url("/page") + " --form 1 --curl");
  ASSERT_EQ(plain.status, 0) << plain.out;
  EXPECT_FALSE(Contains(plain.out, "--insecure")) << plain.out;
}

TEST(ToolHostileWebUsage, TimeoutIsSecondsAboveZero) {
  const std::string page = pelmet::testing_support::Fixture("submit_forms.html");
  for (const char* value : {"0", "-1", "abc", "2s", "86401", "nan", "inf", ""}) {
    const ToolResult got = RunTool(std::string("--timeout '") + value + "' " + page);
    EXPECT_EQ(got.status, 2) << value;
    EXPECT_EQ(got.out, std::string("pelmet: --timeout needs a number of seconds above 0 and at most 86400, got \"") +
                           value + "\"; see pelmet --help\n");
  }
  // A page file takes no time: the option is allowed all the same.
  EXPECT_EQ(RunTool("--timeout 0.001 " + page, "2>/dev/null").status, 0);
}

}  // namespace
