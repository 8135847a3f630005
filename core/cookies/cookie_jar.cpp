// The storage model of RFC 6265 section 5.3 and the Cookie header of 5.4,
// with what browsers add: cookie prefixes, secure cookies kept from
// insecure URLs, size limits, the 400-day cap and eviction.
#include "pelmet/cookie_jar.hpp"

#include <algorithm>

#include "cookies/cookie_rules.hpp"
#include "cookies/cookie_url.hpp"
#include "cookies/public_suffixes.hpp"
#include "cookies/set_cookie_line.hpp"

namespace pelmet {
namespace {

constexpr std::int64_t kEarliest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max();

std::int64_t SaturatingAdd(std::int64_t now, std::int64_t seconds) {
  return now > 0 && seconds > kLatest - now ? kLatest : now + seconds;
}

bool Expired(const Cookie& cookie, std::int64_t now) { return cookie.persistent && cookie.expiry <= now; }

// Longer paths first, then earlier created (RFC 6265 5.4 step 2).
template <typename Stored>
bool SendsBefore(const Stored* a, const Stored* b) {
  if (a->cookie.path.size() != b->cookie.path.size()) return a->cookie.path.size() > b->cookie.path.size();
  if (a->cookie.creation != b->cookie.creation) return a->cookie.creation < b->cookie.creation;
  return a->createdOrder < b->createdOrder;
}

}  // namespace

CookieVerdict CookieJar::SetCookie(std::string_view setCookie, std::string_view url, std::int64_t now) {
  const auto request = cookies::ParseCookieUrl(url);
  if (!request) return CookieVerdict::kNotHttpUrl;
  cookies::SetCookieLine line;
  if (const CookieVerdict read = cookies::ReadSetCookieLine(setCookie, line); read != CookieVerdict::kStored)
    return read;

  Cookie cookie;
  cookie.name = std::move(line.name);
  cookie.value = std::move(line.value);
  // Max-Age wins over Expires; either is cut to 400 days from now.
  const std::int64_t latest = SaturatingAdd(now, kMaxLifetime);
  if (line.maxAge) {
    cookie.persistent = true;
    cookie.expiry = *line.maxAge <= 0 ? kEarliest : std::min(SaturatingAdd(now, *line.maxAge), latest);
  } else if (line.expires) {
    cookie.persistent = true;
    cookie.expiry = std::min(*line.expires, latest);
  }

  const std::string& host = request->host;
  if (line.domain && !line.domain->empty() && *line.domain != host) {
    const std::string& domain = *line.domain;
    // An IP address has no neighbours to share cookies with.
    if (cookies::IsIpAddress(host) || !cookies::DomainMatches(host, domain))
      return cookies::IsPublicSuffix(domain) ? CookieVerdict::kPublicSuffixDomain : CookieVerdict::kForeignDomain;
    if (cookies::IsPublicSuffix(domain)) return CookieVerdict::kPublicSuffixDomain;
    cookie.hostOnly = false;
    cookie.domain = domain;
  } else {
    // No Domain, or the host itself: RFC 6265 makes Domain=host a domain
    // cookie, unless the host is a public suffix or an IP address, which
    // keep it to themselves.
    const bool shared = line.domain && !line.domain->empty() && !cookies::IsIpAddress(host) &&
                        !cookies::IsPublicSuffix(host);
    cookie.hostOnly = !shared;
    cookie.domain = host;
  }
  cookie.path = line.path ? *line.path : std::string(cookies::DefaultPath(request->path));
  cookie.secure = line.secure;
  cookie.httpOnly = line.httpOnly;
  cookie.sameSite = line.sameSite;

  if (cookie.secure && !request->secure) return CookieVerdict::kSecureFromInsecureUrl;
  if (!cookies::MeetsPrefixRules(cookie, line.domain.has_value())) return CookieVerdict::kPrefixRule;
  return Store(std::move(cookie), request->secure, now);
}

CookieVerdict CookieJar::Store(Cookie cookie, bool fromSecureUrl, std::int64_t now) {
  // From an insecure URL, no cookie may shadow or replace a secure one of
  // its name (RFC 6265bis): that would let an attacker on the network
  // overwrite what the site set over https.
  if (!cookie.secure && !fromSecureUrl) {
    for (const auto& [key, stored] : cookies_) {
      const Cookie& old = stored.cookie;
      if (old.secure && old.name == cookie.name &&
          (cookies::DomainMatches(old.domain, cookie.domain) || cookies::DomainMatches(cookie.domain, old.domain)) &&
          cookies::PathMatches(cookie.path, old.path))
        return CookieVerdict::kWouldOverwriteSecure;
    }
  }
  Key key{cookie.domain, cookie.path, cookie.name};
  const auto existing = cookies_.find(key);
  if (Expired(cookie, now)) {
    if (existing != cookies_.end()) Erase(existing);
    return CookieVerdict::kRemoved;
  }
  cookie.lastAccess = now;
  if (existing != cookies_.end()) {
    // A replacement keeps the place of the cookie it replaces among those
    // sent, by keeping its creation time.
    cookie.creation = existing->second.cookie.creation;
    existing->second.cookie = std::move(cookie);
    existing->second.usedOrder = ++order_;
    return CookieVerdict::kStored;
  }
  cookie.creation = now;
  Stored stored;
  stored.registrableDomain = std::string(cookies::RegistrableDomain(cookie.domain));
  stored.createdOrder = stored.usedOrder = ++order_;
  stored.cookie = std::move(cookie);
  const std::string registrable = stored.registrableDomain;
  cookies_.emplace(std::move(key), std::move(stored));
  ++perDomain_[registrable];
  Evict(registrable, now);
  return CookieVerdict::kStored;
}

void CookieJar::Erase(std::map<Key, Stored>::iterator position) {
  const auto count = perDomain_.find(position->second.registrableDomain);
  if (--count->second == 0) perDomain_.erase(count);
  cookies_.erase(position);
}

void CookieJar::Evict(const std::string& registrableDomain, std::int64_t now) {
  // Expired ones first, then the least recently used, down to `keep`.
  const auto purge = [&](std::size_t keep, auto&& belongs) {
    std::vector<std::map<Key, Stored>::iterator> group;
    for (auto it = cookies_.begin(); it != cookies_.end(); ++it)
      if (belongs(it->second)) group.push_back(it);
    std::sort(group.begin(), group.end(), [&](const auto& a, const auto& b) {
      const bool aExpired = Expired(a->second.cookie, now), bExpired = Expired(b->second.cookie, now);
      if (aExpired != bExpired) return aExpired;
      if (a->second.cookie.lastAccess != b->second.cookie.lastAccess)
        return a->second.cookie.lastAccess < b->second.cookie.lastAccess;
      return a->second.usedOrder < b->second.usedOrder;
    });
    std::size_t left = group.size();
    for (const auto& it : group) {
      if (left <= keep && !Expired(it->second.cookie, now)) break;
      Erase(it);
      --left;
    }
  };
  if (const auto count = perDomain_.find(registrableDomain);
      count != perDomain_.end() && count->second > kMaxPerDomain)
    purge(kPurgedPerDomain, [&](const Stored& stored) { return stored.registrableDomain == registrableDomain; });
  if (cookies_.size() > kMaxCookies) purge(kPurgedCookies, [](const Stored&) { return true; });
}

std::string CookieJar::CookieHeader(std::string_view url, std::int64_t now) {
  const auto request = cookies::ParseCookieUrl(url);
  if (!request) return {};
  RemoveExpired(now);
  std::vector<Stored*> sent;
  for (auto& [key, stored] : cookies_) {
    const Cookie& cookie = stored.cookie;
    const bool domainMatches =
        cookie.hostOnly ? request->host == cookie.domain : cookies::DomainMatches(request->host, cookie.domain);
    if (domainMatches && cookies::PathMatches(request->path, cookie.path) && (!cookie.secure || request->secure))
      sent.push_back(&stored);
  }
  std::sort(sent.begin(), sent.end(), SendsBefore<Stored>);
  std::string header;
  for (Stored* stored : sent) {
    stored->cookie.lastAccess = now;
    stored->usedOrder = ++order_;
    if (!header.empty()) header += "; ";
    // A cookie without a name is sent as its value alone (RFC 6265bis).
    if (!stored->cookie.name.empty()) header.append(stored->cookie.name).push_back('=');
    header += stored->cookie.value;
  }
  return header;
}

std::vector<Cookie> CookieJar::Cookies(std::int64_t now) const {
  std::vector<const Stored*> kept;
  for (const auto& [key, stored] : cookies_)
    if (!Expired(stored.cookie, now)) kept.push_back(&stored);
  std::sort(kept.begin(), kept.end(), [](const Stored* a, const Stored* b) {
    if (a->cookie.domain != b->cookie.domain) return a->cookie.domain < b->cookie.domain;
    return SendsBefore(a, b);
  });
  std::vector<Cookie> cookies;
  cookies.reserve(kept.size());
  for (const Stored* stored : kept) cookies.push_back(stored->cookie);
  return cookies;
}

void CookieJar::RemoveExpired(std::int64_t now) {
  for (auto it = cookies_.begin(); it != cookies_.end();) {
    const auto next = std::next(it);
    if (Expired(it->second.cookie, now)) Erase(it);
    it = next;
  }
}

void CookieJar::RemoveSessionCookies() {
  for (auto it = cookies_.begin(); it != cookies_.end();) {
    const auto next = std::next(it);
    if (!it->second.cookie.persistent) Erase(it);
    it = next;
  }
}

void CookieJar::Clear() {
  cookies_.clear();
  perDomain_.clear();
}

}  // namespace pelmet
