// The cookie jar on any bytes, read two ways. As a cookie file: whatever
// loads, saved with its session cookies and loaded again, is the same jar,
// and saving that gives the same file. As Set-Cookie lines, one a line,
// received from a few URLs in turn a second apart: every cookie kept obeys
// the jar's rules, the Cookie headers hold no control character, and the
// writable cookies survive a file round trip.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "cookies/cookie_url.hpp"
#include "cookies/public_suffixes.hpp"
#include "cookies/set_cookie_line.hpp"
#include "pelmet/cookie_jar.hpp"

namespace {

using namespace pelmet;

constexpr std::int64_t kNow = 1'700'000'000;
constexpr const char* kUrls[] = {"https://www.example.com/dir/page", "http://www.example.com/",
                                 "http://192.168.0.1/a/b", "https://a.b.github.io/x/y", "http://com/",
                                 "https://[::1]:8443/p"};

[[noreturn]] void Broken(const char* what, std::string_view detail) {
  std::fprintf(stderr, "broken: %s\n  %.*s\n", what, static_cast<int>(std::min<std::size_t>(detail.size(), 300)),
               detail.data());
  std::abort();
}

bool HasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return cookies::IsCookieControl(static_cast<unsigned char>(c)); });
}

bool Writable(const Cookie& cookie) {
  return !cookie.name.empty() && (cookie.name + cookie.value + cookie.path).find('\t') == std::string::npos;
}

// The cookies compared by what a file keeps, in one order.
std::vector<Cookie> AsFileKeepsThem(std::vector<Cookie> cookies) {
  std::vector<Cookie> kept;
  for (Cookie& cookie : cookies) {
    if (!Writable(cookie)) continue;
    cookie.creation = cookie.lastAccess = 0;
    cookie.sameSite = SameSite::kDefault;
    kept.push_back(std::move(cookie));
  }
  std::sort(kept.begin(), kept.end(), [](const Cookie& a, const Cookie& b) {
    return std::tie(a.domain, a.path, a.name) < std::tie(b.domain, b.path, b.name);
  });
  return kept;
}

void CheckRules(const CookieJar& jar, std::int64_t now) {
  const std::vector<Cookie> cookies = jar.Cookies(now);
  if (cookies.size() > CookieJar::kMaxCookies) Broken("too many cookies", "");
  for (const Cookie& cookie : cookies) {
    const std::string line = cookie.name + '=' + cookie.value;
    if (cookie.name.empty() && cookie.value.empty()) Broken("a cookie with no name and no value", line);
    if (cookie.name.size() + cookie.value.size() > cookies::kMaxNameAndValue) Broken("a cookie too large", line);
    if (HasControl(cookie.name) || HasControl(cookie.value) || HasControl(cookie.path))
      Broken("a control character kept", line);
    if (!cookies::IsHostName(cookie.domain) || !cookie.path.starts_with('/')) Broken("a bad domain or path", line);
    if (!cookie.hostOnly && (cookies::IsPublicSuffix(cookie.domain) || cookies::IsIpAddress(cookie.domain)))
      Broken("a domain cookie for a public suffix or an IP address", cookie.domain);
    if (cookie.persistent && cookie.expiry <= now) Broken("an expired cookie listed", line);
    if (cookie.name.starts_with("__Host-") && (!cookie.secure || !cookie.hostOnly || cookie.path != "/"))
      Broken("a __Host- cookie without its rules", line);
    if (cookie.name.starts_with("__Secure-") && !cookie.secure) Broken("a __Secure- cookie not secure", line);
  }
}

void CheckFileRoundTrip(const CookieJar& jar, std::int64_t now) {
  const std::string file = jar.SaveNetscapeFile(now, SessionCookies::kSave);
  CookieJar loaded;
  loaded.LoadNetscapeFile(file, now);
  if (AsFileKeepsThem(loaded.Cookies(now)) != AsFileKeepsThem(jar.Cookies(now)))
    Broken("a saved jar loads to another jar", file);
  if (loaded.SaveNetscapeFile(now, SessionCookies::kSave) != file) Broken("saving a loaded file changes it", file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  CookieJar fromFile;
  fromFile.LoadNetscapeFile(text, kNow);
  CheckRules(fromFile, kNow);
  CheckFileRoundTrip(fromFile, kNow);

  CookieJar received;
  std::int64_t now = kNow;
  std::size_t index = 0;
  for (std::string_view rest = text; !rest.empty(); ++index, ++now) {
    const std::size_t newline = std::min(rest.find('\n'), rest.size());
    received.SetCookie(rest.substr(0, newline), kUrls[index % std::size(kUrls)], now);
    rest.remove_prefix(std::min(newline + 1, rest.size()));
  }
  CheckRules(received, now);
  for (const char* url : kUrls)
    if (HasControl(received.CookieHeader(url, now))) Broken("a control character sent", url);
  CheckFileRoundTrip(received, now);
  return 0;
}
