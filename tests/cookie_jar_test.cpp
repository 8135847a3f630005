// The cookie jar's storage model: a table of hostile Set-Cookie lines, each
// with the jar it leaves and the Cookie header sent to a few URLs, then the
// order of the header, expiry, replacement and eviction.
#include "pelmet/cookie_jar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "cookie_test_support.hpp"

namespace pelmet {
namespace {

using testing_support::DescribeJar;

// Every case in the table starts its clock here, and DescribeJar is always given kNow rather than
// the later clock, so each "+N" in an expected jar counts from kNow; for example, b=2 with
// Max-Age=60 is received on the table's second line at kNow+1 and so shows as +61.
constexpr std::int64_t kNow = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
// The default path of a cookie set from this page is "/dir", the directory of "/dir/page", as
// every expected jar without a Path shows; being https, it may set Secure cookies.
constexpr const char* kPage = "https://www.example.com/dir/page";
// Same host and path as kPage but over plain http, for the Secure rules: it may neither set a
// Secure cookie nor shadow one by name.
constexpr const char* kPlainPage = "http://www.example.com/dir/page";

// "c12", built so that GCC 12 sees no overlapping copy where there is none.
std::string Numbered(const char* prefix, int number) {
  std::string text = prefix;
  text += std::to_string(number);
  return text;
}

// One Set-Cookie line as received from a URL, with the verdict SetCookie must return for it.
struct Received {
  const char* url;
  std::string setCookie;
  CookieVerdict verdict;
};

// A named scenario: lines fed in order to a fresh jar, the jar expected afterwards, and Cookie
// headers to check; a null jar skips the DescribeJar check and an empty headers list checks none.
struct HostileCase {
  const char* what;
  std::vector<Received> received;  // one after another, a second apart
  const char* jar;                 // DescribeJar afterwards
  std::vector<std::pair<const char*, const char*>> headers;  // URL, Cookie header
};

TEST(CookieJar, HostileSetCookieLines) {
  using V = CookieVerdict;
  // 8192 bytes, over the 4096-byte bound whether it lands in the name or the value.
  const std::string big(8192, 'x');
  // 1100 bytes, over the 1024-byte bound for one attribute, which drops the attribute but keeps
  // the cookie.
  const std::string longAttribute(1100, 'a');
  // Worked numbers: 34560000 is 400 days of seconds, so the 23-digit Max-Age received at kNow+4
  // shows +34560004 and the year-9999 Expires received at kNow+3 shows +34560003. Among
  // duplicates, c=3 received at kNow+2 with Max-Age=20 shows +22, the last value; d=4 at kNow+3
  // shows +13, so an unparsable later Max-Age leaves the earlier one in force.
  const HostileCase cases[] = {
      {"a Domain the host is not in",
       {{kPage, "a=1; Domain=other.com", V::kForeignDomain},
        {kPage, "a=1; Domain=ww.example.com", V::kForeignDomain},
        {kPage, "a=1; Domain=sub.www.example.com", V::kForeignDomain}},
       "",
       {{kPage, ""}}},
      {"Domain=.com and other public suffixes",
       {{kPage, "a=1; Domain=.com", V::kPublicSuffixDomain},
        {kPage, "a=1; Domain=COM", V::kPublicSuffixDomain},
        {"https://www.example.co.uk/", "a=1; Domain=co.uk", V::kPublicSuffixDomain},
        {"https://me.github.io/", "a=1; Domain=github.io", V::kPublicSuffixDomain},
        {"https://a.b.ck/", "a=1; Domain=b.ck", V::kPublicSuffixDomain},
        {"https://www.example.com./", "a=1; Domain=com.", V::kPublicSuffixDomain}},
       "",
       {{"https://other.com/", ""}, {"https://you.github.io/", ""}}},
      {"a Domain that is a public suffix and the host: host-only",
       {{"https://github.io/", "a=1; Domain=github.io", V::kStored}},
       "a=1 github.io / session",
       {{"https://github.io/", "a=1"}, {"https://me.github.io/", ""}}},
      {"a domain below a public suffix, a leading dot, upper case",
       {{"https://me.github.io/x", "a=1; Domain=.ME.GitHub.io", V::kStored},
        {kPage, "b=2; Domain=example.com", V::kStored}},
       "b=2 example.com /dir domain-wide session | a=1 me.github.io / domain-wide session",
       {{"https://blog.me.github.io/", "a=1"}, {"https://www.example.com/dir/x", "b=2"},
        {"https://example.com/dir", "b=2"}, {"https://you.github.io/", ""}}},
      {"Domain equal to the host: sent to its subdomains too",
       {{kPage, "a=1; Domain=www.example.com", V::kStored}},
       "a=1 www.example.com /dir domain-wide session",
       {{"https://x.www.example.com/dir", "a=1"}, {"https://example.com/dir", ""}}},
      {"IP hosts: host-only, and no Domain but themselves",
       {{"http://192.168.0.1/", "a=1; Domain=192.168.0.1", V::kStored},
        {"http://192.168.0.1/", "b=2; Domain=168.0.1", V::kForeignDomain},
        {"http://192.168.0.1/", "c=3; Domain=1", V::kPublicSuffixDomain},
        {"http://[::1]:8080/", "d=4; Domain=[::1]", V::kStored},
        {"http://[::1]:8080/", "e=5; Domain=example.com", V::kForeignDomain}},
       "a=1 192.168.0.1 / session | d=4 [::1] / session",
       {{"http://192.168.0.1/", "a=1"}, {"http://10.192.168.0.1/", ""}, {"http://[::1]/", "d=4"}}},
      {"Expires in the past removes the cookie it names",
       {{kPage, "a=1; Path=/", V::kStored},
        {kPage, "a=2; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT", V::kRemoved},
        {kPage, "b=3; Expires=Wed, 09 Jun 2021 10:18:14 GMT", V::kRemoved}},
       "",
       {{kPage, ""}}},
      {"Max-Age zero, negative and 23 digits",
       {{kPage, "a=1", V::kStored},
        {kPage, "a=2; Max-Age=0", V::kRemoved},
        {kPage, "b=1", V::kStored},
        {kPage, "b=2; Max-Age=-1", V::kRemoved},
        {kPage, "c=3; Max-Age=99999999999999999999999", V::kStored},
        {kPage, "d=4; Max-Age=-99999999999999999999999", V::kRemoved},
        {kPage, "e=5; Max-Age=12abc", V::kStored},
        {kPage, "f=6; Max-Age=+60", V::kStored}},
       "c=3 www.example.com /dir +34560004 | e=5 www.example.com /dir session | f=6 www.example.com /dir session",
       {{kPage, "c=3; e=5; f=6"}}},
      {"Max-Age wins over Expires, whichever comes first",
       {{kPage, "a=1; Max-Age=60; Expires=Thu, 01 Jan 1970 00:00:00 GMT", V::kStored},
        {kPage, "b=2; Expires=Thu, 01 Jan 1970 00:00:00 GMT; Max-Age=60", V::kStored},
        {kPage, "c=3; Expires=Thu, 01 Jan 2026 00:00:00 GMT; Max-Age=0", V::kRemoved},
        {kPage, "d=4; Expires=Fri, 31 Dec 9999 23:59:59 GMT", V::kStored},
        {kPage, "e=5; Expires=not a date", V::kStored}},
       "a=1 www.example.com /dir +60 | b=2 www.example.com /dir +61 | d=4 www.example.com /dir +34560003 | "
       "e=5 www.example.com /dir session",
       {}},
      {"control characters refuse the whole line; a tab does not",
       {{kPage, std::string("a=b\x01", 4) + "c", V::kControlCharacter},
        {kPage, std::string("a\x7F=b"), V::kControlCharacter},
        {kPage, std::string("a=b\r\nSet-Cookie: x=y"), V::kControlCharacter},
        {kPage, std::string("a=b; Path=/\x1F"), V::kControlCharacter},
        {kPage, std::string("a=b\0c", 5), V::kControlCharacter},
        {kPage, "t=b\tc; Path=/", V::kStored}},
       "t=b\tc www.example.com / session",
       {{kPage, "t=b\tc"}}},
      {"8 KiB cookies, and the 4096-byte bound",
       {{kPage, "a=" + big, V::kTooLarge},
        {kPage, big + "=1", V::kTooLarge},
        {kPage, "a=" + std::string(4095, 'v'), V::kStored},
        {kPage, "b=" + std::string(4096, 'v'), V::kTooLarge}},
       nullptr,  // a's value is too long to spell out; counted below
       {}},
      {"an attribute over 1024 bytes is ignored, the cookie kept",
       {{kPage, "a=1; Path=/" + longAttribute, V::kStored},
        {kPage, "b=2; Domain=" + longAttribute + ".example.com", V::kStored},
        {kPage, "c=3; Max-Age=" + std::string(1025, '9'), V::kStored}},
       "a=1 www.example.com /dir session | b=2 www.example.com /dir session | c=3 www.example.com /dir session",
       {}},
      {"Path=/../.. is a path like any other; a Path without '/' is the default",
       {{kPage, "a=1; Path=/../..", V::kStored}, {kPage, "b=2; Path=relative", V::kStored},
        {kPage, "c=3; Path=", V::kStored}},
       "a=1 www.example.com /../.. session | b=2 www.example.com /dir session | c=3 www.example.com /dir session",
       {{"https://www.example.com/", ""}, {"https://www.example.com/../../x", "a=1"},
        {"https://www.example.com/dir", "b=2; c=3"}, {"https://www.example.com/dirt", ""}}},
      {"quoted values are kept with their quotes; white space trimmed",
       {{kPage, "a=\"b c\"", V::kStored}, {kPage, "  d  =  e f  ;  Path = /  ", V::kStored}},
       "a=\"b c\" www.example.com /dir session | d=e f www.example.com / session",
       {{kPage, "a=\"b c\"; d=e f"}}},
      {"no name: the value alone; nothing at all is refused",
       {{kPage, "=abc; Path=/", V::kStored},
        {kPage, "xyz; Path=/p", V::kStored},
        {kPage, "=", V::kNoNameOrValue},
        {kPage, "", V::kNoNameOrValue},
        {kPage, " ; Secure", V::kNoNameOrValue},
        {kPage, "=__Secure-x; Secure", V::kPrefixRule}},
       "=xyz www.example.com /p session | =abc www.example.com / session",
       {{"https://www.example.com/p", "xyz; abc"}}},
      {"duplicate attributes: the last wins",
       {{kPage, "a=1; Path=/x; Path=/y", V::kStored},
        {kPage, "b=2; Domain=example.com; Domain=www.example.com", V::kStored},
        {kPage, "c=3; Max-Age=10; Max-Age=20", V::kStored},
        {kPage, "d=4; Max-Age=10; Max-Age=bogus", V::kStored},
        {kPage, "e=5; Path=/x; Path=bogus", V::kStored},
        {kPage, "f=6; Domain=example.com; Domain=", V::kStored},
        {kPage, "g=7; Domain=example.com; Domain=.", V::kStored}},
       "f=6 example.com /dir domain-wide session | b=2 www.example.com /dir domain-wide session | "
       "c=3 www.example.com /dir +22 | d=4 www.example.com /dir +13 | e=5 www.example.com /dir session | "
       "g=7 www.example.com /dir session | a=1 www.example.com /y session",
       {}},
      {"SameSite: kept as given, an unknown value the default",
       {{kPage, "a=1; SameSite=Bogus", V::kStored}, {kPage, "b=2; SameSite=strict", V::kStored},
        {kPage, "c=3; SameSite=LAX", V::kStored}, {kPage, "d=4; SameSite=None; SameSite=", V::kStored},
        {kPage, "e=5; SameSite=None; Secure; HttpOnly", V::kStored}},
       "a=1 www.example.com /dir session | b=2 www.example.com /dir samesite=strict session | "
       "c=3 www.example.com /dir samesite=lax session | d=4 www.example.com /dir session | "
       "e=5 www.example.com /dir secure httponly samesite=none session",
       {}},
      {"Secure only from https; not over http to localhost or 127.0.0.1",
       {{kPlainPage, "a=1; Secure", V::kSecureFromInsecureUrl},
        {"http://localhost/", "b=1; Secure", V::kSecureFromInsecureUrl},
        {"http://127.0.0.1/", "c=1; Secure", V::kSecureFromInsecureUrl},
        {kPage, "s=1; Secure", V::kStored}},
       "s=1 www.example.com /dir secure session",
       {{kPage, "s=1"}, {kPlainPage, ""}, {"HTTPS://WWW.EXAMPLE.COM:443/dir/", "s=1"}}},
      {"from http, no cookie may shadow a secure one of its name",
       {{kPage, "a=1; Secure; Path=/; Domain=example.com", V::kStored},
        {kPlainPage, "a=2; Path=/", V::kWouldOverwriteSecure},
        {"http://example.com/x/y", "a=3", V::kWouldOverwriteSecure},
        {"http://other.example.com/", "a=4; Domain=example.com", V::kWouldOverwriteSecure},
        {kPlainPage, "b=5; Path=/", V::kStored},
        {"http://www.other.com/", "a=6", V::kStored},
        {kPage, "a=7; Path=/; Domain=example.com", V::kStored}},
       "a=7 example.com / domain-wide session | b=5 www.example.com / session | a=6 www.other.com / session",
       {{kPlainPage, "a=7; b=5"}}},
      {"cookie prefixes",
       {{kPage, "__Secure-a=1", V::kPrefixRule},
        {kPage, "__Secure-b=1; Secure", V::kStored},
        {kPage, "__secure-c=1; Domain=example.com", V::kPrefixRule},
        {kPage, "__Host-d=1; Secure; Path=/", V::kStored},
        {kPage, "__Host-e=1; Secure; Path=/; Domain=www.example.com", V::kPrefixRule},
        {kPage, "__Host-f=1; Secure", V::kPrefixRule},
        {kPage, "__HOST-g=1; Path=/", V::kPrefixRule},
        {kPage, "=__Host-h=1; Secure; Path=/", V::kPrefixRule}},
       "__Secure-b=1 www.example.com /dir secure session | __Host-d=1 www.example.com / secure session",
       {{kPage, "__Secure-b=1; __Host-d=1"}}},
      {"URLs without cookies",
       {{"ftp://www.example.com/", "a=1", V::kNotHttpUrl},
        {"http:///x", "a=1", V::kNotHttpUrl},
        {"http://bad%20host/", "a=1", V::kNotHttpUrl},
        {"http://.example.com/", "a=1", V::kNotHttpUrl},
        {"http://www..example.com/", "a=1", V::kNotHttpUrl},
        {"www.example.com", "a=1", V::kNotHttpUrl}},
       "",
       {{"ftp://www.example.com/", ""}}},
  };
  // Each case gets its own jar and clock, so no cookie or timestamp carries over from one case to
  // the next.
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    CookieJar jar;
    std::int64_t now = kNow;
    for (const Received& received : c.received) {
      // The lines must arrive a second apart, since replacement, removal and the "+N" offsets all
      // depend on when each line was received.
      EXPECT_EQ(jar.SetCookie(received.setCookie, received.url, now), received.verdict)
          << received.setCookie.substr(0, 80);
      ++now;
    }
    // Cookies is read at the final clock, after every line has been received, but its offsets are
    // measured from kNow.
    if (c.jar) {
      EXPECT_EQ(DescribeJar(jar.Cookies(now), kNow), c.jar);
    }
    // Headers are also asked for at the final clock, so a cookie whose Max-Age has already run out
    // would be missing from them.
    for (const auto& [url, header] : c.headers) EXPECT_EQ(jar.CookieHeader(url, now), header) << url;
  }
}

// Name and value together may take at most 4096 bytes, and the '=' between them does not count:
// 2000 + 2096 = 4096 is stored, while 2000 + 2097 = 4097 is refused.
TEST(CookieJar, TheFourKiBBoundCountsNameAndValue) {
  CookieJar jar;
  EXPECT_EQ(jar.SetCookie(std::string(2000, 'n') + '=' + std::string(2096, 'v'), kPage, kNow), CookieVerdict::kStored);
  EXPECT_EQ(jar.SetCookie(std::string(2000, 'n') + '=' + std::string(2097, 'v'), kPage, kNow), CookieVerdict::kTooLarge);
  // The refused second line has the same name as the first, yet the first stays in the jar with
  // its value unchanged.
  ASSERT_EQ(jar.Cookies(kNow).size(), 1u);
  EXPECT_EQ(jar.Cookies(kNow)[0].value.size(), 2096u);
}

// RFC 6265 5.4: longer paths first, then earlier created; a replaced
// cookie keeps its creation time, so its place.
TEST(CookieJar, SendsLongerPathsFirstThenEarlierCreated) {
  CookieJar jar;
  jar.SetCookie("first=1; Path=/", kPage, kNow);
  jar.SetCookie("deep=2; Path=/dir/page", kPage, kNow + 1);
  jar.SetCookie("second=3; Path=/", kPage, kNow + 2);
  jar.SetCookie("middle=4; Path=/dir", kPage, kNow + 3);
  jar.SetCookie("shared=5; Domain=example.com; Path=/", kPage, kNow + 4);
  // /dir/page is the longest path, so deep comes first and middle (/dir) second; the three "/"
  // cookies then follow in creation order, kNow, kNow+2 and kNow+4.
  EXPECT_EQ(jar.CookieHeader(kPage, kNow + 5), "deep=2; middle=4; first=1; second=3; shared=5");
  // This replaces first at kNow+6, but the replacement keeps first's creation time of kNow, so
  // first still comes before second.
  jar.SetCookie("first=again; Path=/", kPage, kNow + 6);
  EXPECT_EQ(jar.CookieHeader(kPage, kNow + 7), "deep=2; middle=4; first=again; second=3; shared=5");
  const std::vector<Cookie> cookies = jar.Cookies(kNow + 7);
  const auto first = std::find_if(cookies.begin(), cookies.end(), [](const Cookie& c) { return c.name == "first"; });
  ASSERT_NE(first, cookies.end());
  EXPECT_EQ(first->creation, kNow);
  EXPECT_EQ(jar.CookieHeader("https://example.com/dir/page", kNow + 8), "shared=5");
  // The same instant: created in the order received.
  CookieJar sameTime;
  // All three are created at the same instant, and the header keeps them in the order received (z,
  // y, x), not in name order.
  for (const char* name : {"z", "y", "x"}) sameTime.SetCookie(std::string(name) + "=1; Path=/", kPage, kNow);
  EXPECT_EQ(sameTime.CookieHeader(kPage, kNow), "z=1; y=1; x=1");
}

TEST(CookieJar, ForgetsCookiesWhenTheyExpire) {
  CookieJar jar;
  // Expires at kNow+10.
  jar.SetCookie("short=1; Max-Age=10", kPage, kNow);
  jar.SetCookie("session=2", kPage, kNow);
  EXPECT_EQ(jar.CookieHeader(kPage, kNow + 9), "short=1; session=2");
  // At exactly kNow+10 the cookie is already gone, so the expiry instant itself counts as expired.
  EXPECT_EQ(jar.CookieHeader(kPage, kNow + 10), "session=2");
  // Size takes no time and still counts 1, so the expired cookie has been removed from the jar
  // rather than only left out of the header.
  EXPECT_EQ(jar.Size(), 1u);
  // This drops every cookie without an expiry, and session=2 is one.
  jar.RemoveSessionCookies();
  EXPECT_EQ(jar.Size(), 0u);
}

TEST(CookieJar, MatchesPathsAndHostsAsRfc6265Says) {
  CookieJar jar;
  // "/docs" and "/docs/" are different paths; c gets the default path "/", since it is set from
  // the root.
  jar.SetCookie("a=1; Path=/docs", "https://host.example/", kNow);
  jar.SetCookie("b=2; Path=/docs/", "https://host.example/", kNow);
  jar.SetCookie("c=3", "https://host.example/", kNow);
  // /docs matches a but not b, whose path is longer; /docsets matches neither, because the
  // character after "/docs" is not '/'; a URL with no path matches as "/". Query, fragment, user
  // info, port and the case of the host do not affect matching. Host-only cookies go neither to a
  // subdomain nor to a host that merely ends in the same letters.
  const std::pair<const char*, const char*> cases[] = {
      {"https://host.example/docs", "a=1; c=3"},
      {"https://host.example/docs/", "b=2; a=1; c=3"},
      {"https://host.example/docs/web?q=/x#y", "b=2; a=1; c=3"},
      {"https://host.example/docsets", "c=3"},
      {"https://host.example?q", "c=3"},
      {"https://user:pw@HOST.example:8443/docs", "a=1; c=3"},
      {"https://sub.host.example/docs", ""},
      {"https://ost.example/docs", ""},
  };
  for (const auto& [url, header] : cases) EXPECT_EQ(jar.CookieHeader(url, kNow), header) << url;
}

// Browsers' limits: over 180 cookies of one registrable domain, expired
// ones go first, then the least recently used, down to 150.
TEST(CookieJar, EvictsTheLeastRecentlyUsedOfADomain) {
  CookieJar jar;
  std::int64_t now = kNow;
  // Even i go to b.example.com and odd i to a.example.com: 90 cookies each, 180 in all for the
  // registrable domain example.com, which is the most it may hold before eviction.
  for (int i = 0; i < 180; ++i) {
    const std::string host = i % 2 ? "https://a.example.com/" : "https://b.example.com/";
    jar.SetCookie(Numbered("c", i) + "=1", host, now++);
  }
  // example.org is counted on its own, so this cookie never takes part in example.com's eviction.
  jar.SetCookie("other=1", "https://example.org/", now++);
  // c0 (on b.example.com) is sent, so used more lately than the others.
  jar.CookieHeader("https://b.example.com/", now++);
  jar.SetCookie("c0=2", "https://b.example.com/", now++);  // a replacement: still 180
  EXPECT_EQ(jar.Size(), 181u);
  // The 181st cookie of example.com brings it down to 150, so 31 are evicted: the odd numbers 1 to
  // 61 are exactly 31, a.example.com's oldest. The new cookie itself survives.
  jar.SetCookie("new=1", "https://a.example.com/", now++);
  EXPECT_EQ(jar.Size(), 151u);  // 150 of example.com, and example.org's
  std::set<std::string> left;
  for (const Cookie& cookie : jar.Cookies(now)) left.insert(cookie.name);
  // b.example.com's cookies were all sent after a's were set, so the 31
  // least recently used are a.example.com's oldest: c1, c3, ... c61.
  for (const char* kept : {"new", "other", "c0", "c2", "c178", "c63", "c179"}) EXPECT_TRUE(left.count(kept)) << kept;
  for (const char* gone : {"c1", "c3", "c59", "c61"}) EXPECT_FALSE(left.count(gone)) << gone;
}

TEST(CookieJar, EvictsExpiredCookiesBeforeLiveOnes) {
  CookieJar jar;
  for (int i = 0; i < 180; ++i)
    jar.SetCookie(Numbered("c", i) + (i >= 100 && i < 140 ? "=1; Max-Age=5" : "=1"), kPage, kNow + i);
  // Removing the 40 expired cookies leaves 180 + 1 - 40 = 141, which is already at or below 150,
  // so no live cookie is evicted.
  jar.SetCookie("last=1", kPage, kNow + 200);
  // The 40 expired ones were enough: every live cookie stays.
  EXPECT_EQ(jar.Size(), 141u);
  // Every cookie still in the jar is a session cookie, so all 40 with a Max-Age were the ones
  // removed.
  for (const Cookie& cookie : jar.Cookies(kNow + 200)) EXPECT_FALSE(cookie.persistent) << cookie.name;
}

TEST(CookieJar, EvictsAcrossDomainsOverThreeThousand) {
  CookieJar jar;
  std::int64_t now = kNow;
  // 150 cookies per domain stay under the per-domain limit of 180, so only the jar-wide total of
  // 3000 is tested here.
  for (int domain = 0; domain < 20; ++domain)
    for (int i = 0; i < 150; ++i)
      jar.SetCookie(Numbered("c", i) + "=1", Numbered("https://d", domain) + ".example/", now++);
  EXPECT_EQ(jar.Size(), 3000u);
  // Sending marks d0's cookies as the most recently used of the 3000, ahead of every domain set
  // after it.
  jar.CookieHeader("https://d0.example/", now++);  // d0's are used last now
  // The 3001st cookie pushes the jar over its total, and the jar is purged down to kPurgedCookies.
  jar.SetCookie("one=more", "https://d20.example/", now++);
  EXPECT_EQ(jar.Size(), CookieJar::kPurgedCookies);
  // d0 survives because it was used last, and the new cookie survives too; d1, set earliest after
  // d0, is the least recently used and is the first to go.
  EXPECT_NE(jar.CookieHeader("https://d0.example/", now), "");
  EXPECT_EQ(jar.CookieHeader("https://d1.example/", now), "");  // the oldest after d0
  EXPECT_EQ(jar.CookieHeader("https://d20.example/", now), "one=more");
}

}  // namespace
}  // namespace pelmet
