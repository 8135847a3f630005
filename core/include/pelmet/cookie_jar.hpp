// Cookies kept by RFC 6265's storage model (section 5), as browsers keep
// them, for an HTTP client: Set-Cookie lines received for a request URL go
// in, the Cookie header for a request URL comes out, and the jar is saved
// and loaded in the Netscape cookie-file format that curl reads and writes.
//
// Times are seconds since the Unix epoch, given by the caller. Cookie text
// is bytes, as headers and cookie files carry it; hosts are compared after
// folding A-Z, and a host beyond ASCII matches only in the same form (UTF-8
// or xn--). Only http and https URLs have cookies; https alone is secure
// (http://localhost and http://127.0.0.1 are not).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace pelmet {

enum class SameSite { kDefault, kNone, kLax, kStrict };

struct Cookie {
  std::string name;
  std::string value;
  std::string domain;  // lower case, no leading dot
  std::string path;
  bool hostOnly = true;
  bool secure = false;
  bool httpOnly = false;
  bool persistent = false;  // false: a session cookie, gone with the session
  std::int64_t expiry = std::numeric_limits<std::int64_t>::max();
  std::int64_t creation = 0;
  std::int64_t lastAccess = 0;
  SameSite sameSite = SameSite::kDefault;

  friend bool operator==(const Cookie&, const Cookie&) = default;
};

// What became of a Set-Cookie line.
enum class CookieVerdict {
  kStored,                  // stored, or replaced one of the same name, domain and path
  kRemoved,                 // already expired: removed the one it names, if any
  kNotHttpUrl,              // the request URL is no http or https URL with a host
  kControlCharacter,        // a control character other than tab in the line
  kNoNameOrValue,           // both empty
  kTooLarge,                // name and value over 4096 bytes together
  kForeignDomain,           // Domain that the request host does not domain-match
  kPublicSuffixDomain,      // Domain that is a public suffix other than the host
  kSecureFromInsecureUrl,   // Secure, from an http URL
  kWouldOverwriteSecure,    // from an http URL, over a secure cookie of the same name
  kPrefixRule,              // __Secure- or __Host- name without what they require
};

// Whether a saved file holds the session cookies too.
enum class SessionCookies { kLeaveOut, kSave };

class CookieJar {
 public:
  // Limits as browsers set them: over 180 cookies of one registrable domain
  // (over 3000 in all), expired ones go first, then the least recently
  // used, down to 150 (2700), so that a purge is not paid on every insert.
  static constexpr std::size_t kMaxPerDomain = 180;
  static constexpr std::size_t kPurgedPerDomain = 150;
  static constexpr std::size_t kMaxCookies = 3000;
  static constexpr std::size_t kPurgedCookies = 2700;
  // Max-Age and Expires beyond 400 days are cut to 400 days.
  static constexpr std::int64_t kMaxLifetime = 400LL * 24 * 60 * 60;

  // Receives one Set-Cookie header value, for the request sent to `url`.
  CookieVerdict SetCookie(std::string_view setCookie, std::string_view url, std::int64_t now);

  // The Cookie header value to send to `url` ("" for none); the cookies
  // sent count as used at `now`, and expired ones are dropped.
  std::string CookieHeader(std::string_view url, std::int64_t now);

  // Every cookie not expired at `now`: by domain, then in the order
  // CookieHeader sends them (longer paths first, then earlier created).
  std::vector<Cookie> Cookies(std::int64_t now) const;

  void RemoveExpired(std::int64_t now);
  void RemoveSessionCookies();
  void Clear();
  std::size_t Size() const { return cookies_.size(); }

  // The jar in the Netscape format curl writes: its header lines, then a
  // line a cookie. Cookies expired at `now` are left out; session cookies
  // (expiry 0 in the file) only with SessionCookies::kSave, as curl saves
  // them. A cookie whose text holds a tab cannot be written and is left out.
  std::string SaveNetscapeFile(std::int64_t now, SessionCookies sessions = SessionCookies::kLeaveOut) const;

  // Adds the cookies of a Netscape file (as curl and this class write it)
  // created at `now`, each held to the rules a Set-Cookie line is held to
  // (names, sizes, domains, prefixes); lines that are not cookies, and
  // cookies expired at `now`, are skipped. Returns how many were taken.
  std::size_t LoadNetscapeFile(std::string_view text, std::int64_t now);

 private:
  using Key = std::tuple<std::string, std::string, std::string>;  // domain, path, name
  struct Stored {
    Cookie cookie;
    std::string registrableDomain;
    std::uint64_t createdOrder = 0;  // ties of equal creation time
    std::uint64_t usedOrder = 0;     // ties of equal last access
  };

  CookieVerdict Store(Cookie cookie, bool fromSecureUrl, std::int64_t now);
  void Erase(std::map<Key, Stored>::iterator position);
  void Evict(const std::string& registrableDomain, std::int64_t now);

  std::map<Key, Stored> cookies_;
  std::map<std::string, std::size_t> perDomain_;  // cookies of each registrable domain
  std::uint64_t order_ = 0;
};

}  // namespace pelmet
