/*
 * Reads the scheme, host and path that cookie rules need from an http or https URL, and matches
 * hosts against cookie domains and request paths against cookie paths. ParseCookieUrl folds the
 * host with LowerAscii before IsHostName checks it, because the host checks accept only lower-case
 * letters. DomainMatches calls IsIpAddress so that an address never matches a shorter suffix of
 * itself.
 */
#include "cookies/cookie_url.hpp"

#include <algorithm>

namespace pelmet::cookies {
namespace {

bool StartsWithFolding(std::string_view text, std::string_view lowerPrefix) {
  return text.size() >= lowerPrefix.size() && LowerAscii(text.substr(0, lowerPrefix.size())) == lowerPrefix;
}

bool IsHostByte(unsigned char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c >= 0x80;
}

// Needs the brackets and at least two bytes between them ("[::]"). Inside, only lower-case hex
// digits, ':' and '.' count, so the host must be folded first.
bool IsIpv6(std::string_view host) noexcept {
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
  return std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ':' || c == '.';
  });
}

}  // namespace

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return lower;
}

bool IsHostName(std::string_view host) noexcept {
  if (IsIpv6(host)) return true;
  // No empty label but a trailing dot's: a cookie file writes a domain
  // cookie's domain after a dot, so a domain starting with one would not
  // read back as itself.
  if (host.empty() || host.front() == '.' || host.find("..") != std::string_view::npos) return false;
  return std::all_of(host.begin(), host.end(), [](char c) { return IsHostByte(static_cast<unsigned char>(c)); });
}

bool IsIpAddress(std::string_view host) noexcept {
  if (IsIpv6(host)) return true;
  if (host.empty() || host.front() == '.' || host.back() == '.') return false;
  return std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

std::optional<CookieUrl> ParseCookieUrl(std::string_view url) {
  CookieUrl parsed;
  if (StartsWithFolding(url, "https://")) {
    parsed.secure = true;
    url.remove_prefix(8);
  } else if (StartsWithFolding(url, "http://")) {
    url.remove_prefix(7);
  } else {
    return std::nullopt;
  }
  const std::size_t authorityEnd = std::min(url.find_first_of("/?#"), url.size());
  std::string_view authority = url.substr(0, authorityEnd);
  // The last '@' ends the user information, so "u@v@host" leaves "host".
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::size_t hostEnd = authority.size();
  if (!authority.empty() && authority.front() == '[') {
    hostEnd = authority.find(']');
    if (hostEnd == std::string_view::npos) return std::nullopt;
    ++hostEnd;
  } else {
    // Without brackets, the host ends at the first ':', which drops the port.
    hostEnd = std::min(authority.find(':'), authority.size());
  }
  parsed.host = LowerAscii(authority.substr(0, hostEnd));
  if (!IsHostName(parsed.host)) return std::nullopt;
  std::string_view rest = url.substr(authorityEnd);
  rest = rest.substr(0, std::min(rest.find_first_of("?#"), rest.size()));
  parsed.path = rest.empty() ? "/" : std::string(rest);
  return parsed;
}

bool DomainMatches(std::string_view host, std::string_view domain) noexcept {
  if (host == domain) return true;
  // A suffix match needs a longer host with a dot just before the domain: "a.example.com" matches
  // "example.com", but "aexample.com" does not.
  return !domain.empty() && host.size() > domain.size() && host.ends_with(domain) &&
         host[host.size() - domain.size() - 1] == '.' && !IsIpAddress(host);
}

std::string_view DefaultPath(std::string_view requestPath) noexcept {
  if (requestPath.empty() || requestPath.front() != '/') return "/";
  const std::size_t lastSlash = requestPath.rfind('/');
  // The path is cut before its last '/': "/a/b/c" gives "/a/b", and "/a" gives "/".
  return lastSlash == 0 ? std::string_view("/") : requestPath.substr(0, lastSlash);
}

bool PathMatches(std::string_view requestPath, std::string_view cookiePath) noexcept {
  if (requestPath == cookiePath) return true;
  if (!requestPath.starts_with(cookiePath)) return false;
  // Past the prefix, the cookie path must end in '/' or be followed by one: "/docs" matches
  // "/docs/x" but not "/docsx".
  return cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/';
}

}  // namespace pelmet::cookies
