// A cookie jar's contents as one line of text, for tables of expected jars.
#pragma once

#include <string>
#include <vector>

#include "pelmet/cookie_jar.hpp"

namespace pelmet::testing_support {

// "name=value domain path" then the flags ("domain-wide" for a cookie sent
// to subdomains, "secure", "httponly", "samesite=lax|strict|none") and
// "session" or "+N" seconds from `now` to expiry; cookies joined by " | ".
inline std::string DescribeJar(const std::vector<Cookie>& cookies, std::int64_t now) {
  std::string text;
  for (const Cookie& cookie : cookies) {
    if (!text.empty()) text += " | ";
    text += cookie.name + '=' + cookie.value + ' ' + cookie.domain + ' ' + cookie.path;
    if (!cookie.hostOnly) text += " domain-wide";
    if (cookie.secure) text += " secure";
    if (cookie.httpOnly) text += " httponly";
    if (cookie.sameSite == SameSite::kLax) text += " samesite=lax";
    if (cookie.sameSite == SameSite::kStrict) text += " samesite=strict";
    if (cookie.sameSite == SameSite::kNone) text += " samesite=none";
    text += cookie.persistent ? " +" + std::to_string(cookie.expiry - now) : std::string(" session");
  }
  return text;
}

}  // namespace pelmet::testing_support
