// The cookie-date of an Expires attribute, read by RFC 6265's algorithm
// (section 5.1.1), which takes the many forms servers send.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pelmet::cookies {

// Seconds since the Unix epoch (UTC), or none when the text is no date.
std::optional<std::int64_t> ParseCookieDate(std::string_view text) noexcept;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) noexcept;

}  // namespace pelmet::cookies
