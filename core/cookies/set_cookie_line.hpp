// A Set-Cookie header value split into its name, value and attributes by
// RFC 6265's parsing algorithm (section 5.2), with the limits browsers set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pelmet/cookie_jar.hpp"

namespace pelmet::cookies {

inline constexpr std::size_t kMaxNameAndValue = 4096;
inline constexpr std::size_t kMaxAttributeValue = 1024;

// The attributes as the line gives them; when one comes twice, the last
// that could be read wins.
struct SetCookieLine {
  std::string name;
  std::string value;
  std::optional<std::int64_t> expires;  // seconds since the epoch
  std::optional<std::int64_t> maxAge;   // seconds, saturated to the range
  std::optional<std::string> domain;    // lower case, without its leading dot
  std::optional<std::string> path;      // starts with '/'
  bool secure = false;
  bool httpOnly = false;
  SameSite sameSite = SameSite::kDefault;
};

// A control character other than tab: 0x00-0x08, 0x0A-0x1F, 0x7F.
constexpr bool IsCookieControl(unsigned char c) noexcept { return (c < 0x20 && c != 0x09) || c == 0x7F; }

// Reads `text` into `line`. CookieVerdict::kStored when it is a cookie,
// else why not: kControlCharacter (anywhere in the line, as browsers refuse
// it), kNoNameOrValue, kTooLarge.
CookieVerdict ReadSetCookieLine(std::string_view text, SetCookieLine& line);

}  // namespace pelmet::cookies
