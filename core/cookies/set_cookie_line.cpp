/*
 * Splits a Set-Cookie value at ';' into its name-value pair and its attributes. A line is refused
 * if it has a control character, has neither name nor value, or has a pair over kMaxNameAndValue
 * bytes. Each attribute, trimmed of spaces and tabs, goes to ReadAttribute, which skips values
 * longer than kMaxAttributeValue and keeps the last value it could read. Expires dates go through
 * ParseCookieDate.
 */
#include "cookies/set_cookie_line.hpp"

#include <algorithm>
#include <limits>

#include "cookies/cookie_date.hpp"
#include "cookies/cookie_url.hpp"

namespace pelmet::cookies {
namespace {

std::string_view TrimSpaceAndTab(std::string_view text) noexcept {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool EqualsFolding(std::string_view text, std::string_view lower) { return LowerAscii(text) == lower; }

// Max-Age: an optional '-' then digits, else the attribute is ignored.
std::optional<std::int64_t> ReadMaxAge(std::string_view value) {
  const bool negative = !value.empty() && value.front() == '-';
  const std::string_view digits = negative ? value.substr(1) : value;
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t seconds = 0;
  for (const char c : digits) {
    const int digit = c - '0';
    // Checked before multiplying, so seconds * 10 + digit never passes the int64 maximum. A
    // negative value saturates to minus that maximum.
    if (seconds > (kMax - digit) / 10) {
      seconds = kMax;  // 23 digits and the like: as long as it can be
      break;
    }
    seconds = seconds * 10 + digit;
  }
  return negative ? -seconds : seconds;
}

void ReadAttribute(std::string_view name, std::string_view value, SetCookieLine& line) {
  // An over-long value drops the whole attribute, even Secure or HttpOnly, whose values are never
  // read.
  if (value.size() > kMaxAttributeValue) return;
  if (EqualsFolding(name, "expires")) {
    // A date that does not parse leaves any earlier Expires in place.
    if (const auto date = ParseCookieDate(value)) line.expires = date;
  } else if (EqualsFolding(name, "max-age")) {
    if (const auto seconds = ReadMaxAge(value)) line.maxAge = seconds;
  } else if (EqualsFolding(name, "domain")) {
    // An empty Domain is ignored (RFC 6265bis); "." leaves an empty one,
    // which makes the cookie host-only.
    if (value.empty()) return;
    // Only one leading dot goes: ".example.com" stores "example.com", "." stores "", and "..x"
    // stores ".x".
    if (value.starts_with('.')) value.remove_prefix(1);
    line.domain = LowerAscii(value);
  } else if (EqualsFolding(name, "path")) {
    // Not a path: the attribute is still read, as the default path.
    line.path.reset();
    // Because the path was reset just above, a later Path without a leading '/' undoes an earlier
    // good one.
    if (value.starts_with('/')) line.path = std::string(value);
  } else if (EqualsFolding(name, "secure")) {
    line.secure = true;
  } else if (EqualsFolding(name, "httponly")) {
    line.httpOnly = true;
  } else if (EqualsFolding(name, "samesite")) {
    // An unknown value sets kDefault, which overrides an earlier known one.
    line.sameSite = EqualsFolding(value, "none")     ? SameSite::kNone
                    : EqualsFolding(value, "lax")    ? SameSite::kLax
                    : EqualsFolding(value, "strict") ? SameSite::kStrict
                                                     : SameSite::kDefault;
  }
}

}  // namespace

CookieVerdict ReadSetCookieLine(std::string_view text, SetCookieLine& line) {
  // Cleared first, so nothing from an earlier call survives a refusal.
  line = SetCookieLine{};
  if (std::any_of(text.begin(), text.end(), [](char c) { return IsCookieControl(static_cast<unsigned char>(c)); }))
    return CookieVerdict::kControlCharacter;
  const std::size_t semicolon = std::min(text.find(';'), text.size());
  const std::string_view pair = text.substr(0, semicolon);
  // No '=': a cookie with an empty name (RFC 6265bis), as browsers take it.
  const std::size_t equals = pair.find('=');
  // Without '=' the whole pair is the value and the name stays empty: "abc" gives name "" and
  // value "abc".
  const std::string_view name = equals == std::string_view::npos ? std::string_view() : TrimSpaceAndTab(pair.substr(0, equals));
  const std::string_view value = TrimSpaceAndTab(equals == std::string_view::npos ? pair : pair.substr(equals + 1));
  if (name.empty() && value.empty()) return CookieVerdict::kNoNameOrValue;
  // Sizes are measured after trimming: "a=" followed by 4095 bytes totals 4096 and passes.
  if (name.size() + value.size() > kMaxNameAndValue) return CookieVerdict::kTooLarge;
  line.name = name;
  line.value = value;
  // rest starts at a ';' or is empty, so each pass drops one ';' and reads up to the next.
  std::string_view rest = text.substr(semicolon);
  while (!rest.empty()) {
    rest.remove_prefix(1);  // the ';'
    const std::size_t end = std::min(rest.find(';'), rest.size());
    const std::string_view attribute = rest.substr(0, end);
    rest = rest.substr(end);
    const std::size_t attributeEquals = attribute.find('=');
    const std::string_view attributeName = TrimSpaceAndTab(attribute.substr(0, attributeEquals));
    const std::string_view attributeValue =
        attributeEquals == std::string_view::npos ? std::string_view() : TrimSpaceAndTab(attribute.substr(attributeEquals + 1));
    // Attributes with empty names, as in "a=b;;=x", are skipped.
    if (!attributeName.empty()) ReadAttribute(attributeName, attributeValue, line);
  }
  return CookieVerdict::kStored;
}

}  // namespace pelmet::cookies
