// The cookie jar and curl read each other's cookie files: curl stores what
// the test server (tests/cookie_server.py, on 127.0.0.1) sets and the jar
// loads curl's file; the jar saves a file and curl sends its cookies to the
// server, which answers with the Cookie header it saw. The host name is
// pinned to 127.0.0.1 with --resolve, so that domain cookies can be tried
// without any other address being asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "pelmet/cookie_jar.hpp"
#include "support/test_web_server.hpp"

namespace pelmet {
namespace {

using testing_support::TestWebServer;
using testing_support::WriteTempPage;

struct CommandResult {
  int status;
  std::string out;
};

CommandResult RunCommand(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {-1, {}};
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  const int status = pclose(pipe.release());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The cookies of a Cookie header, sorted: curl and the jar may order cookies
// of equal paths differently when they were created at the same time.
std::vector<std::string> SortedCookies(const std::string& header) {
  std::vector<std::string> cookies;
  std::size_t start = 0;
  while (start < header.size()) {
    const std::size_t end = std::min(header.find("; ", start), header.size());
    cookies.push_back(header.substr(start, end - start));
    start = end + 2;
  }
  std::sort(cookies.begin(), cookies.end());
  return cookies;
}

class CookieCurlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RunCommand("curl --version >/dev/null 2>&1; echo $?").out != "0\n") GTEST_SKIP() << "curl is not installed";
    ASSERT_TRUE(server_.Running());
    port_ = server_.Url("").substr(std::string("http://127.0.0.1:").size());
  }

  std::string Url(const std::string& host, const std::string& path) const {
    return "http://" + host + ':' + port_ + path;
  }

  // curl against the server, every host name given pinned to 127.0.0.1.
  CommandResult Curl(const std::string& arguments) const {
    std::string pins;
    for (const char* host : {"www.cookies.test", "cookies.test", "other.test"})
      pins += std::string(" --resolve ") + host + ':' + port_ + ":127.0.0.1";
    return RunCommand("curl --silent --show-error --max-time 10 --noproxy '*'" + pins + ' ' + arguments + " 2>&1");
  }

  TestWebServer server_{"tests/cookie_server.py"};
  std::string port_;
};

TEST_F(CookieCurlTest, LoadsTheFileCurlWrites) {
  const std::string curlFile = WriteTempPage("curl_cookies.txt", "");
  const CommandResult got =
      Curl("--cookie-jar " + curlFile + ' ' + Url("www.cookies.test", "/set/deep/page") + " -o /dev/null");
  ASSERT_EQ(got.status, 0) << got.out;
  const std::int64_t now = std::time(nullptr);
  CookieJar jar;
  EXPECT_EQ(jar.LoadNetscapeFile(ReadFile(curlFile), now), 6u) << ReadFile(curlFile);
  EXPECT_EQ(SortedCookies(jar.CookieHeader(Url("www.cookies.test", "/set/deep/x"), now)),
            (std::vector<std::string>{"deep=x", "empty=", "persistent=p1", "scripts_cannot=h1", "session=s1",
                                      "shared=d1"}));
  EXPECT_EQ(SortedCookies(jar.CookieHeader(Url("cookies.test", "/"), now)), std::vector<std::string>{"shared=d1"});
  EXPECT_EQ(jar.CookieHeader(Url("other.test", "/"), now), "");
  for (const Cookie& cookie : jar.Cookies(now)) {
    EXPECT_EQ(cookie.persistent, cookie.name == "persistent") << cookie.name;
    EXPECT_EQ(cookie.httpOnly, cookie.name == "scripts_cannot") << cookie.name;
    EXPECT_EQ(cookie.hostOnly, cookie.name != "shared") << cookie.name;
    if (cookie.persistent) {
      EXPECT_GE(cookie.expiry, now + 3500);
      EXPECT_LE(cookie.expiry, now + 3700);
    }
  }
}

TEST_F(CookieCurlTest, CurlSendsTheCookiesOfTheFileTheJarWrites) {
  const std::int64_t now = std::time(nullptr);
  CookieJar jar;
  const std::string site = Url("www.cookies.test", "/");
  ASSERT_EQ(jar.SetCookie("host_only=1; Path=/", site, now), CookieVerdict::kStored);
  ASSERT_EQ(jar.SetCookie("shared=2; Domain=cookies.test; Path=/; Max-Age=600", site, now), CookieVerdict::kStored);
  ASSERT_EQ(jar.SetCookie("hidden=3; HttpOnly; Path=/", site, now), CookieVerdict::kStored);
  ASSERT_EQ(jar.SetCookie("elsewhere=4; Path=/elsewhere", site, now), CookieVerdict::kStored);
  ASSERT_EQ(jar.SetCookie("secure=5; Secure; Path=/", "https://www.cookies.test/", now), CookieVerdict::kStored);
  ASSERT_EQ(jar.SetCookie("other=6; Path=/", Url("other.test", "/"), now), CookieVerdict::kStored);
  const std::string file =
      WriteTempPage("jar_cookies.txt", jar.SaveNetscapeFile(now, SessionCookies::kSave));

  const CommandResult www = Curl("--cookie " + file + ' ' + Url("www.cookies.test", "/echo"));
  ASSERT_EQ(www.status, 0) << www.out;
  EXPECT_EQ(SortedCookies(www.out), (std::vector<std::string>{"hidden=3", "host_only=1", "shared=2"}));
  EXPECT_EQ(SortedCookies(jar.CookieHeader(Url("www.cookies.test", "/echo"), now)), SortedCookies(www.out));
  const CommandResult parent = Curl("--cookie " + file + ' ' + Url("cookies.test", "/echo"));
  EXPECT_EQ(parent.out, "shared=2");
  const CommandResult deeper = Curl("--cookie " + file + ' ' + Url("www.cookies.test", "/elsewhere/x"));
  EXPECT_EQ(SortedCookies(deeper.out),
            (std::vector<std::string>{"elsewhere=4", "hidden=3", "host_only=1", "shared=2"}));

  // Through curl and back: curl reads the file and writes it again, session
  // cookies included, and the jar loads the same cookies.
  const std::string again = WriteTempPage("curl_again.txt", "");
  ASSERT_EQ(Curl("--cookie " + file + " --cookie-jar " + again + ' ' + Url("other.test", "/echo") + " -o /dev/null")
                .status,
            0);
  CookieJar loaded;
  EXPECT_EQ(loaded.LoadNetscapeFile(ReadFile(again), now), jar.Size()) << ReadFile(again);
  std::vector<Cookie> before = jar.Cookies(now), after = loaded.Cookies(now);
  // Created at one time, cookies keep the order of the file's lines, which
  // curl chooses; compared by name instead.
  const auto byKey = [](const Cookie& a, const Cookie& b) {
    return std::tie(a.domain, a.path, a.name) < std::tie(b.domain, b.path, b.name);
  };
  std::sort(before.begin(), before.end(), byKey);
  std::sort(after.begin(), after.end(), byKey);
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    // What the file has no room for is not compared.
    after[i].creation = before[i].creation;
    after[i].lastAccess = before[i].lastAccess;
    EXPECT_EQ(after[i], before[i]) << before[i].name << " / " << after[i].name;
  }
}

}  // namespace
}  // namespace pelmet
