/*
 * Checks a cookie against the "__Secure-" and "__Host-" name prefixes, matched without regard to
 * case; the caller passes whether a Domain attribute was given.
 */
#include "cookies/cookie_rules.hpp"

#include "cookies/cookie_url.hpp"

namespace pelmet::cookies {
namespace {

bool StartsWithFolding(std::string_view text, std::string_view lowerPrefix) {
  return text.size() >= lowerPrefix.size() && LowerAscii(text.substr(0, lowerPrefix.size())) == lowerPrefix;
}

}  // namespace

bool MeetsPrefixRules(const Cookie& cookie, bool domainAttributeGiven) {
  // With an empty name the value is checked in its place, so a value of "__host-x" fails.
  if (cookie.name.empty())
    return !StartsWithFolding(cookie.value, "__secure-") && !StartsWithFolding(cookie.value, "__host-");
  if (StartsWithFolding(cookie.name, "__secure-")) return cookie.secure;
  if (StartsWithFolding(cookie.name, "__host-"))
    return cookie.secure && cookie.hostOnly && !domainAttributeGiven && cookie.path == "/";
  return true;
}

}  // namespace pelmet::cookies
