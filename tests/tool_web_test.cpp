// The tool on the network: pages fetched, forms sent with their cookies,
// redirects and Referer, curl command lines, secrets kept out of the
// output, and the exit statuses of failures, against a recording server.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/run_tool.hpp"
#include "support/test_web_server.hpp"

namespace {

using nlohmann::json;
using pelmet::testing_support::HeaderOf;
using pelmet::testing_support::RunTool;
using pelmet::testing_support::TestWebServer;
using pelmet::testing_support::ToolResult;
using pelmet::testing_support::WriteTempPage;

class ToolWeb : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Running()); }

  // The method and target of each record, for comparing whole exchanges.
  std::vector<std::string> Requests() const {
    std::vector<std::string> requests;
    for (const json& record : server.Records())
      requests.push_back(record["method"].get<std::string>() + ' ' + record["target"].get<std::string>());
    return requests;
  }

  TestWebServer server;
};

TEST_F(ToolWeb, FetchesAPageAndListsItsForms) {
  const ToolResult got = RunTool("--json " + server.Url("/forms/dir/page.html"), "2>/dev/null");
  ASSERT_EQ(got.status, 0) << got.out;
  const json page = json::parse(got.out);
  ASSERT_EQ(page["forms"].size(), 7u);
  EXPECT_EQ(page["forms"][0]["name"], "query");
  EXPECT_EQ(page["encoding"], (json{{"name", "utf-8"}, {"source", "transport"}}));

  const json records = server.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["method"], "GET");
  EXPECT_EQ(records[0]["target"], "/forms/dir/page.html");
  EXPECT_EQ(HeaderOf(records[0], "user-agent").rfind("pelmet/", 0), 0u);
}

// Several addresses in a run, a list of them too, as several files: in
// order, each under its name, a failing one in its place.
TEST_F(ToolWeb, SeveralAddressesAreReadAsSeveralFiles) {
  const std::string list = WriteTempPage("addresses.txt", server.Url("/meta1251.html") + '\n' + server.Url("/login") + '\n');
  const ToolResult got = RunTool("--jsonl " + server.Url("/forms/dir/page.html") + ' ' + server.Url("/status/404") +
                                 " --files-from " + list);
  EXPECT_EQ(got.status, 4) << got.out;
  std::vector<std::string> pages;
  std::istringstream lines(got.out);
  for (std::string line; std::getline(lines, line);)
    pages.push_back(line.starts_with("{") ? json::parse(line)["page"].get<std::string>() : line);
  std::vector<std::string> expected(7, server.Url("/forms/dir/page.html"));
  expected.push_back("pelmet: " + server.Url("/status/404") + ": the server answered with status 404");
  expected.push_back(server.Url("/meta1251.html"));
  expected.push_back(server.Url("/login"));
  EXPECT_EQ(pages, expected);
}

TEST(ToolWebUsage, SendingOptionsThatCannotGoTogetherAreUsageErrors) {
  const std::string page = pelmet::testing_support::Fixture("submit_forms.html");
  const std::string help = "; see pelmet --help\n";
  const std::pair<std::string, std::string> cases[] = {
      {"--submit " + page, "pelmet: --submit requires --form" + help},
      {"--form 1 --submit --curl " + page, "pelmet: --submit excludes --curl" + help},
      {"--form 1 --submit " + page + ' ' + page, "pelmet: --submit takes one page" + help},
      {"--form 1 --curl --output x " + page, "pelmet: --curl prints a command and sends nothing for --output to save" + help},
      {"--output x " + page, "pelmet: --output saves what --submit or a page address fetches; a page file is there already" + help},
      {"--base /here " + page, "pelmet: --base must be an http or https URL" + help},
      {"--form 1 --set-env q=PELMET_NO_SUCH_VARIABLE " + page,
       "pelmet: --set-env: the environment has no variable \"PELMET_NO_SUCH_VARIABLE\"" + help},
      {"--form 1 --set-env \"q=$(printf 'A\\nB')\" " + page,
       "pelmet: --set-env: the environment has no variable \"A\\nB\"" + help},
      {"--form 1 --set-file \"q=$(printf '/no/such\\tfile')\" " + page,
       "pelmet: --set-file: cannot read /no/such\\tfile: No such file or directory" + help},
      {"--form 1 --set-file q=- -", "pelmet: standard input cannot be both a page and a --set-file value" + help},
  };
  for (const auto& [arguments, message] : cases) {
    const ToolResult got = RunTool(arguments);
    EXPECT_EQ(got.status, 2) << arguments;
    EXPECT_EQ(got.out, message) << arguments;
  }
}

// A run over page files never maps libcurl; a run that fetches does.
TEST(ToolWebLoading, LibcurlIsLoadedOnlyToFetch) {
  const std::string page = pelmet::testing_support::SourceFile("examples/sample.html");
  const ToolResult file = RunTool(page, "2>&1 >/dev/null", "LD_DEBUG=libs ");
  EXPECT_EQ(file.status, 0);
  EXPECT_NE(file.out.find("libc.so"), std::string::npos) << "the loader reported nothing";
  EXPECT_EQ(file.out.find("libcurl"), std::string::npos) << file.out;
  TestWebServer server;
  const ToolResult fetched = RunTool(server.RefusedUrl(), "2>&1 >/dev/null", "LD_DEBUG=libs ");
  EXPECT_EQ(fetched.status, 3);
  EXPECT_NE(fetched.out.find("libcurl"), std::string::npos);
}

// The Content-Type's charset reads the page, ahead of its <meta> and
// behind --encoding, and the form is sent in it.
TEST_F(ToolWeb, TheAnswersCharsetIsThePagesEncoding) {
  const std::string page = server.Url("/cp1251.html");
  const ToolResult listed = RunTool("--json " + page, "2>/dev/null");
  ASSERT_EQ(listed.status, 0);
  EXPECT_EQ(json::parse(listed.out)["encoding"], (json{{"name", "windows-1251"}, {"source", "transport"}}));
  const ToolResult asked = RunTool("--json --encoding koi8-r " + page, "2>/dev/null");
  EXPECT_EQ(json::parse(asked.out)["encoding"], (json{{"name", "koi8-r"}, {"source", "command-line"}}));

  const ToolResult sent = RunTool(page + " --form 1 --submit");
  ASSERT_EQ(sent.status, 0) << sent.out;
  const json records = server.Records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[3]["target"], "/echo");
  EXPECT_EQ(records[3]["body"], "t=%CF%F0%E8%E2%E5%F2");
}

// The login: the cookie of the first answer goes with the POST, which the
// 303 turns into a GET that carries it too; the Referer is the form's page.
TEST_F(ToolWeb, LoginSendsTheCookieAndFollowsTheRedirectAsAGet) {
  const std::string secret = "s3 cr&t";
  struct Case {
    std::string option;
    std::string before;
  };
  const std::string secretFile = WriteTempPage("secret.txt", secret + "\n");
  const Case cases[] = {
      {"--set-env pw=PELMET_TEST_SECRET", "PELMET_TEST_SECRET='" + secret + "' "},
      {"--set-file pw=" + secretFile, ""},
      {"--set-file pw=-", "printf '" + secret + "\\n' | "},
  };
  std::size_t seen = 0;
  for (const Case& c : cases) {
    const ToolResult got =
        RunTool(server.Url("/login") + " --form 1 --set user=bob " + c.option + " --submit", "2>&1", c.before);
    ASSERT_EQ(got.status, 0) << c.option << ": " << got.out;
    EXPECT_NE(got.out.find("Page \"" + server.Url("/welcome") + '"'), std::string::npos) << got.out;
    EXPECT_EQ(got.out.find("s3"), std::string::npos) << got.out;

    const json records = server.Records();
    ASSERT_EQ(records.size(), seen + 3) << c.option;
    const json& login = records[seen];
    const json& post = records[seen + 1];
    const json& welcome = records[seen + 2];
    seen += 3;
    EXPECT_EQ(login["target"], "/login");
    EXPECT_EQ(post["method"], "POST");
    EXPECT_EQ(post["target"], "/dologin");
    EXPECT_EQ(post["body"], "user=bob&pw=s3+cr%26t") << c.option;
    EXPECT_EQ(HeaderOf(post, "cookie"), "session=abc123");
    EXPECT_EQ(HeaderOf(post, "referer"), server.Url("/login"));
    EXPECT_EQ(HeaderOf(post, "content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(welcome["method"], "GET");
    EXPECT_EQ(welcome["target"], "/welcome");
    EXPECT_EQ(welcome["body"], "");
    EXPECT_EQ(HeaderOf(welcome, "cookie"), "session=abc123");
    EXPECT_EQ(HeaderOf(welcome, "content-type"), "");
  }
}

// Actions resolve against the page's address, character references
// decoded and the fragment dropped. Browser rules replace a GET action's
// query and send a form with an empty ACTION to its own page; the
// component's rules join the queries and send no such form.
TEST_F(ToolWeb, ActionsResolveAgainstThePage) {
  struct Case {
    const char* rules;
    const char* form;
    const char* sent;
    const char* body;
  };
  const Case cases[] = {
      {"browser", "query", "GET /forms/dir/page.html?q=a+b", ""},
      {"browser", "up", "POST /forms/up", "n=1"},
      {"browser", "abs", "GET /abs?z=3", ""},
      {"browser", "host", "GET /p?k=v", ""},
      {"browser", "empty", "POST /forms/dir/page.html", "e=1"},
      {"component", "query", "GET /forms/dir/page.html?x=1&q=a%20b", ""},
      {"component", "up", "POST /forms/up", "n=1"},
      {"component", "abs", "GET /abs?a=1&b=2&z=3", ""},
      {"component", "host", "GET /p?k=v", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rules) + ' ' + c.form);
    const ToolResult got = RunTool(std::string("--rules ") + c.rules + ' ' + server.Url("/forms/dir/page.html") +
                                   " --form " + c.form + " --submit");
    EXPECT_EQ(got.status, 0) << got.out;
    const json records = server.Records();
    ASSERT_FALSE(records.empty());
    const json& last = records.back();
    EXPECT_EQ(last["method"].get<std::string>() + ' ' + last["target"].get<std::string>(), c.sent);
    EXPECT_EQ(last["body"], c.body);
  }
  // --form-name chooses the form to send as --form does.
  const ToolResult byName = RunTool(server.Url("/forms/dir/page.html") + " --form-name up --submit");
  EXPECT_EQ(byName.status, 0) << byName.out;
  EXPECT_EQ(server.Records().back()["target"], "/forms/up");

  const std::size_t before = server.Records().size();
  const ToolResult empty =
      RunTool("--rules component " + server.Url("/forms/dir/page.html") + " --form empty --submit");
  EXPECT_EQ(empty.status, 2);
  EXPECT_NE(empty.out.find("so it cannot be sent"), std::string::npos) << empty.out;
  EXPECT_EQ(server.Records().size(), before + 1);  // the page only
}

// A saved page resolves its action against --base; 301, 302 and 303 turn
// a POST into a GET without a body, 307 sends it again.
TEST_F(ToolWeb, RedirectsOfAPostGoOnAsBrowsersGo) {
  struct Case {
    const char* action;
    std::vector<std::string> requests;
    const char* lastBody;
  };
  const Case cases[] = {
      {"post302", {"POST /post302", "GET /echo"}, ""},
      {"post307", {"POST /post307", "POST /echo"}, "a=1"},
  };
  std::size_t seen = 0;
  for (const Case& c : cases) {
    const std::string file =
        WriteTempPage("redirect.html", std::string("<form action=\"") + c.action + "\" method=post><input name=a value=1></form>");
    const ToolResult relative = RunTool(file + " --form 1 --submit");
    EXPECT_EQ(relative.status, 2) << relative.out;
    EXPECT_NE(relative.out.find("--base"), std::string::npos) << relative.out;

    const ToolResult got = RunTool(file + " --form 1 --submit --base " + server.Url("/saved.html"));
    ASSERT_EQ(got.status, 0) << got.out;
    const std::vector<std::string> requests = Requests();
    ASSERT_EQ(requests.size(), seen + 2);
    EXPECT_EQ(std::vector<std::string>(requests.begin() + seen, requests.end()), c.requests);
    seen = requests.size();
    EXPECT_EQ(server.Records().back()["body"], c.lastBody);
  }
}

TEST_F(ToolWeb, CookieJarCarriesTheSessionToTheNextRun) {
  const std::string jar = WriteTempPage("cookies.txt", "");
  std::remove(jar.c_str());
  ASSERT_EQ(RunTool("--cookie-jar " + jar + ' ' + server.Url("/login")).status, 0);
  std::stringstream saved;
  saved << std::ifstream(jar).rdbuf();
  EXPECT_NE(saved.str().find("session\tabc123"), std::string::npos) << saved.str();

  const ToolResult next = RunTool("--cookie-jar " + jar + ' ' + server.Url("/welcome") + " --output -");
  EXPECT_EQ(next.status, 0);
  EXPECT_EQ(next.out, "welcome cookie=session=abc123");
  const ToolResult without = RunTool(server.Url("/welcome") + " --output -");
  EXPECT_EQ(without.out, "welcome cookie=(none)");
}

// The curl command sends what --submit sends, header for header, the
// login page's cookie included (from the jar, or written out). A command
// that would send *** for a secret is refused unless --show-secrets.
TEST_F(ToolWeb, CurlCommandSendsWhatSubmitSends) {
  const std::string env = "PELMET_TEST_SECRET='it'\\''s \"a\" $secret' ";
  const std::string fill = server.Url("/login") + " --form 1 --set user=bob --set-env pw=PELMET_TEST_SECRET ";
  // Masked, the command would send "***": it is refused, and nothing is fetched.
  const std::size_t asked = server.Records().size();
  const ToolResult masked = RunTool(fill + "--curl", "2>&1", env);
  EXPECT_EQ(masked.status, 2) << masked.out;
  EXPECT_NE(masked.out.find("--show-secrets prints them"), std::string::npos) << masked.out;
  EXPECT_EQ(masked.out.find("\"a\""), std::string::npos) << masked.out;  // of the secret
  EXPECT_EQ(server.Records().size(), asked);

  const std::string jar = WriteTempPage("curl_cookies.txt", "");
  for (const std::string& jarOption : {std::string(), "--cookie-jar " + jar + ' '}) {
    std::remove(jar.c_str());
    const ToolResult command = RunTool(jarOption + fill + "--curl --show-secrets", "2>&1", env);
    ASSERT_EQ(command.status, 0) << command.out;
    ASSERT_EQ(command.out.rfind("curl ", 0), 0u) << command.out;
    const std::size_t before = server.Records().size();
    std::unique_ptr<FILE, int (*)(FILE*)> shell(popen(command.out.c_str(), "r"), pclose);
    char sink[4096];
    while (std::fread(sink, 1, sizeof sink, shell.get()) > 0) {
    }
    ASSERT_EQ(pclose(shell.release()), 0) << command.out;
    const json byCurl = server.Records();
    ASSERT_EQ(byCurl.size(), before + 2) << command.out;  // the POST and the GET after its 303

    std::remove(jar.c_str());
    const ToolResult submitted = RunTool(jarOption + fill + "--submit", "2>&1", env);
    ASSERT_EQ(submitted.status, 0) << submitted.out;
    const json all = server.Records();
    ASSERT_EQ(all.size(), byCurl.size() + 3);  // the page, the POST, the GET
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(all[byCurl.size() + 1 + i], byCurl[before + i]) << jarOption << i;
    EXPECT_EQ(HeaderOf(byCurl[before], "cookie"), "session=abc123") << jarOption;
    // Escaped as browsers escape: every byte but letters, digits and *-._
    EXPECT_EQ(byCurl[before]["body"], "user=bob&pw=it%27s+%22a%22+%24secret");
  }
}

// Failures: one line naming the address and the cause, and a status for
// each kind; a secret in the address stays ***.
TEST_F(ToolWeb, FailuresGiveTheirStatusAndOneLine) {
  struct Case {
    std::string address;
    int status;
    std::string cause;
  };
  const Case cases[] = {
      {server.Url("/status/404"), 4, "the server answered with status 404"},
      {server.Url("/status/500"), 5, "the server answered with status 500"},
      {server.RefusedUrl(), 3, "connect"},
  };
  for (const Case& c : cases) {
    const ToolResult got = RunTool(c.address);
    EXPECT_EQ(got.status, c.status) << c.address;
    EXPECT_EQ(got.out.rfind("pelmet: " + c.address + ": ", 0), 0u) << got.out;
    EXPECT_NE(got.out.find(c.cause), std::string::npos) << got.out;
    EXPECT_EQ(got.out.find('\n'), got.out.size() - 1) << got.out;
  }
  const std::string file = WriteTempPage("secret_get.html", "<form action=\"/x\" method=get><input type=password name=pw></form>");
  const ToolResult refused = RunTool(file + " --form 1 --set-env pw=PELMET_TEST_SECRET --submit --base " + server.RefusedUrl(),
                                     "2>&1", "PELMET_TEST_SECRET=hunter2 ");
  EXPECT_EQ(refused.status, 3) << refused.out;
  EXPECT_NE(refused.out.find("/x?pw=***: "), std::string::npos) << refused.out;
  EXPECT_EQ(refused.out.find("hunter2"), std::string::npos) << refused.out;

  // Even with --show-secrets, and for an answer of 404.
  const std::string missing = WriteTempPage("secret_404.html", "<form action=\"/status/404\" method=get><input type=password name=pw></form>");
  const ToolResult notFound = RunTool(missing + " --form 1 --set-env pw=PELMET_TEST_SECRET --show-secrets --submit --base " +
                                          server.Url("/"), "2>&1 >/dev/null", "PELMET_TEST_SECRET=hunter2 ");
  EXPECT_EQ(notFound.status, 4) << notFound.out;
  EXPECT_EQ(notFound.out, "pelmet: " + server.Url("/status/404?pw=***") + ": the server answered with status 404\n");
}

// An answer of 4xx or 5xx is kept, as curl keeps it: saved by --output or
// described, its page often saying what went wrong; then the run fails
// with the answer's status and its line.
TEST_F(ToolWeb, FailedAnswersAreKeptAndFailTheRun) {
  struct Case {
    const char* path;
    int status;
    const char* body;
  };
  for (const Case& c : {Case{"/status/404", 4, "not here"}, Case{"/status/500", 5, "broken"}}) {
    SCOPED_TRACE(c.path);
    const std::string failed = "pelmet: " + server.Url(c.path) + ": the server answered with status " +
                               std::string(c.path).substr(8) + "\n";
    const ToolResult fetched = RunTool(server.Url(c.path) + " --output -");
    EXPECT_EQ(fetched.status, c.status);
    EXPECT_EQ(fetched.out, c.body + failed);

    const std::string page = WriteTempPage("failing_form.html", std::string("<form method=post action=") + c.path +
                                                                     "><input name=a value=1></form>");
    const std::string saved = WriteTempPage("failed_answer.txt", "");
    std::remove(saved.c_str());
    const ToolResult sent = RunTool(page + " --form 1 --submit --output " + saved + " --base " + server.Url("/"));
    EXPECT_EQ(sent.status, c.status);
    EXPECT_EQ(sent.out, failed);
    std::stringstream kept;
    kept << std::ifstream(saved).rdbuf();
    EXPECT_EQ(kept.str(), c.body);

    const ToolResult described = RunTool(page + " --form 1 --submit --base " + server.Url("/"));
    EXPECT_EQ(described.status, c.status);
    EXPECT_EQ(described.out, "Page \"" + server.Url(c.path) + "\"\nNo forms found.\n" + failed);
  }
  // A file that cannot be written says why, in the system's words.
  const ToolResult nowhere = RunTool(server.Url("/login") + " --output /nonexistent-folder/page.html");
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_EQ(nowhere.out, "pelmet: cannot write /nonexistent-folder/page.html: No such file or directory\n");
}

// The Referer names the page without its user name and password, which
// would go to another server; the credentials in the address still log in.
TEST_F(ToolWeb, RefererLeavesOutTheUserInformation) {
  const std::string page = server.Url("/login");
  const std::string withUser = "http://bob:pw@" + page.substr(7);
  const ToolResult sent = RunTool("'" + withUser + "' --form 1 --set user=x --submit");
  ASSERT_EQ(sent.status, 0) << sent.out;
  const json records = server.Records();
  ASSERT_GE(records.size(), 2u);
  const json& post = records[1];
  EXPECT_EQ(post["target"], "/dologin");
  EXPECT_EQ(HeaderOf(post, "referer"), page);
  EXPECT_EQ(HeaderOf(post, "authorization"), "Basic Ym9iOnB3");  // bob:pw
  const ToolResult curl = RunTool("'" + withUser + "#top' --form 1 --curl");
  EXPECT_NE(curl.out.find("--referer '" + page + "'"), std::string::npos) << curl.out;
}

// -H goes with every request, --user logs in with basic authentication
// (its password from the command line, a variable or a file), --proxy
// sends through a proxy: here the same server, which then sees the whole
// address on the request line.
TEST_F(ToolWeb, HeadersUsersAndProxies) {
  const std::string secretFile = WriteTempPage("user_password.txt", "s3cret\n");
  struct Case {
    std::string options;
    std::string before;  // the environment
    std::string authorization;
  };
  const Case cases[] = {
      {"--user bob:s3cret", "", "Basic Ym9iOnMzY3JldA=="},
      {"--user-env bob:PELMET_TEST_SECRET", "PELMET_TEST_SECRET=s3cret ", "Basic Ym9iOnMzY3JldA=="},
      {"--user-file bob:" + secretFile, "", "Basic Ym9iOnMzY3JldA=="},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const ToolResult got =
        RunTool(c.options + " -H 'X-Test: one' --header 'X-Other: two' " + server.Url("/login") + " --form 1 --submit",
                "2>&1", c.before);
    ASSERT_EQ(got.status, 0) << got.out;
    const json records = server.Records();
    for (const json& record : {records[records.size() - 3], records[records.size() - 2], records.back()}) {
      EXPECT_EQ(HeaderOf(record, "x-test"), "one") << record["target"];
      EXPECT_EQ(HeaderOf(record, "x-other"), "two") << record["target"];
      EXPECT_EQ(HeaderOf(record, "authorization"), c.authorization) << record["target"];
    }
  }
  const ToolResult proxied = RunTool("--proxy " + server.Url("") + ' ' + server.Url("/login") + " --output /dev/null");
  EXPECT_EQ(proxied.status, 4) << proxied.out;  // the server is no proxy, and says so
  EXPECT_EQ(server.Records().back()["target"], server.Url("/login"));

  // --curl sends the same, and prints a password from elsewhere only when asked.
  const ToolResult refused = RunTool("--user-env bob:PELMET_TEST_SECRET " + server.Url("/login") + " --form 1 --curl",
                                     "2>&1", "PELMET_TEST_SECRET=s3cret ");
  EXPECT_EQ(refused.status, 2) << refused.out;
  const ToolResult command = RunTool("--user bob:s3cret -H 'X-Test: one' " + server.Url("/login") + " --form 1 --curl");
  ASSERT_EQ(command.out.rfind("curl ", 0), 0u) << command.out;
  std::unique_ptr<FILE, int (*)(FILE*)> shell(popen(command.out.c_str(), "r"), pclose);
  char sink[4096];
  while (std::fread(sink, 1, sizeof sink, shell.get()) > 0) {
  }
  ASSERT_EQ(pclose(shell.release()), 0) << command.out;
  const json records = server.Records();
  const json& post = records[records.size() - 2];  // before the GET its 303 asks for
  EXPECT_EQ(post["target"], "/dologin");
  EXPECT_EQ(HeaderOf(post, "authorization"), "Basic Ym9iOnMzY3JldA==");
  EXPECT_EQ(HeaderOf(post, "x-test"), "one");
}

// -v shows the exchange on standard error, the credentials ***; -i puts
// the answer's status line and headers before the body --output saves.
TEST_F(ToolWeb, VerboseShowsTheExchangeAndIncludeTheHeaders) {
  const ToolResult verbose = RunTool("-v --user bob:s3cret " + server.Url("/login") + " --output /dev/null");
  EXPECT_EQ(verbose.status, 0) << verbose.out;
  EXPECT_NE(verbose.out.find("> GET /login HTTP/1.1\n"), std::string::npos) << verbose.out;
  EXPECT_NE(verbose.out.find("> Authorization: Basic ***\n"), std::string::npos) << verbose.out;
  EXPECT_NE(verbose.out.find("< HTTP/1.1 200 OK\n"), std::string::npos) << verbose.out;
  EXPECT_NE(verbose.out.find("< Set-Cookie: session=abc123; Path=/\n"), std::string::npos) << verbose.out;
  EXPECT_EQ(verbose.out.find("s3cret"), std::string::npos) << verbose.out;
  EXPECT_EQ(verbose.out.find("Ym9i"), std::string::npos) << verbose.out;

  const ToolResult included = RunTool("-i " + server.Url("/status/404") + " --output -", "2>/dev/null");
  EXPECT_EQ(included.status, 4);
  EXPECT_EQ(included.out.rfind("HTTP/1.1 404 ", 0), 0u) << included.out;
  EXPECT_TRUE(included.out.ends_with("\r\n\r\nnot here")) << included.out;
}

// A cookie jar that cannot be written fails the run with the system's
// reason, instead of losing the session without a word.
TEST_F(ToolWeb, ACookieJarThatCannotBeWrittenIsAnError) {
  const ToolResult got = RunTool("--cookie-jar /nonexistent-folder/jar.txt " + server.Url("/login"), "2>&1 >/dev/null");
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.out, "pelmet: cannot write the cookie jar /nonexistent-folder/jar.txt: No such file or directory\n");
}

}  // namespace
