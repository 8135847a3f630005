// What the cookie rules read of a request URL (its scheme, host and path),
// and RFC 6265's matching of domains and paths (sections 5.1.3, 5.1.4).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelmet::cookies {

struct CookieUrl {
  bool secure = false;  // https
  std::string host;     // A-Z folded; an IPv6 address in its brackets
  std::string path;     // "/" when the URL has none; no query or fragment
};

// An http or https URL with a host, or none. The host may hold letters,
// digits, '-', '_', '.' and bytes beyond ASCII, or be a bracketed IPv6
// address (IsHostName); user information and port are dropped.
std::optional<CookieUrl> ParseCookieUrl(std::string_view url);

// A host or domain that could name a host: the characters above, no empty
// label (a trailing dot is allowed).
bool IsHostName(std::string_view host) noexcept;

// An IPv4 address (dotted, every part digits) or a bracketed IPv6 address.
bool IsIpAddress(std::string_view host) noexcept;

// RFC 6265 5.1.3: `host` is `domain`, or ends with "." + `domain` and is no IP address.
bool DomainMatches(std::string_view host, std::string_view domain) noexcept;

// RFC 6265 5.1.4.
std::string_view DefaultPath(std::string_view requestPath) noexcept;
bool PathMatches(std::string_view requestPath, std::string_view cookiePath) noexcept;

// Folds A-Z to a-z, leaving every other byte.
std::string LowerAscii(std::string_view text);

}  // namespace pelmet::cookies
