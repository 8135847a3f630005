/*
 * Turns the date text of a cookie attribute into seconds since the Unix epoch. The text is split
 * on delimiter bytes into tokens. Each token is tried as a time, a day of month, a month name and
 * a year in that order, skipping any kind already found; tokens matching none are ignored.
 * Afterwards two-digit years are widened, the fields are range-checked against the month's length,
 * and DaysFromCivil combines them.
 */
#include "cookies/cookie_date.hpp"

#include <array>
#include <cstddef>

namespace pelmet::cookies {
namespace {

// Every byte outside these ranges is token text, including digits, colon, letters and bytes above
// 0x7E.
constexpr bool IsDelimiter(unsigned char c) noexcept {
  return c == 0x09 || (c >= 0x20 && c <= 0x2F) || (c >= 0x3B && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}
constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Reads `min` to `max` digits at `pos`; none when fewer, or when a digit
// follows them.
std::optional<int> ReadDigits(std::string_view token, std::size_t& pos, std::size_t min, std::size_t max) {
  int value = 0;
  std::size_t count = 0;
  while (pos < token.size() && IsDigit(token[pos]) && count < max) {
    value = value * 10 + (token[pos++] - '0');
    ++count;
  }
  // A digit right after the run rejects the token: with max 2, "123" reads "12", sees "3" and
  // gives none, so it is no day.
  if (count < min || (pos < token.size() && IsDigit(token[pos]))) return std::nullopt;
  return value;
}

// hms-time: time-field ":" time-field ":" time-field, then a non-digit and anything.
bool ReadTime(std::string_view token, int& hour, int& minute, int& second) {
  // "08:49:37" gives 8, 49, 37, and "8:5:3" is accepted too; "08:49" fails. The outputs are
  // written only on success.
  std::size_t pos = 0;
  const auto h = ReadDigits(token, pos, 1, 2);
  if (!h || pos >= token.size() || token[pos++] != ':') return false;
  const auto m = ReadDigits(token, pos, 1, 2);
  if (!m || pos >= token.size() || token[pos++] != ':') return false;
  const auto s = ReadDigits(token, pos, 1, 2);
  if (!s) return false;
  hour = *h, minute = *m, second = *s;
  return true;
}

// Trailing non-digits are allowed, so "1994x" reads as 1994.
std::optional<int> ReadWhole(std::string_view token, std::size_t min, std::size_t max) {
  std::size_t pos = 0;
  return ReadDigits(token, pos, min, max);
}

std::optional<unsigned> ReadMonth(std::string_view token) {
  static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                              "jul", "aug", "sep", "oct", "nov", "dec"};
  if (token.size() < 3) return std::nullopt;
  char lower[3];
  // Only the first three characters are lowercased and compared, so "November" gives 11; the
  // result is 1 to 12.
  for (int i = 0; i < 3; ++i) lower[i] = static_cast<char>(token[i] >= 'A' && token[i] <= 'Z' ? token[i] + 32 : token[i]);
  for (unsigned i = 0; i < kMonths.size(); ++i)
    if (kMonths[i] == std::string_view(lower, 3)) return i + 1;
  return std::nullopt;
}

bool IsLeapYear(int year) noexcept { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysInMonth(int year, unsigned month) noexcept {
  static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `month` must be 1 to 12, which ReadMonth guarantees.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) noexcept {
  // Howard Hinnant's days_from_civil: years start in March, so that the
  // leap day is the last of its year.
  year -= month <= 2;
  // Floor division for negative years: year -1 gives (-1 - 399) / 400 = -1.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // For 1970-01-01: year 1969, era 4, yearOfEra 369, dayOfYear (153 * 10 + 2) / 5 = 306, dayOfEra
  // 135080, and 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

std::optional<std::int64_t> ParseCookieDate(std::string_view text) noexcept {
  bool foundTime = false, foundDay = false, foundMonth = false, foundYear = false;
  int hour = 0, minute = 0, second = 0, day = 0, year = 0;
  unsigned month = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && IsDelimiter(static_cast<unsigned char>(text[pos]))) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !IsDelimiter(static_cast<unsigned char>(text[pos]))) ++pos;
    const std::string_view token = text.substr(start, pos - start);
    if (token.empty()) break;
    // Each token is the first of the kinds it can be that is not yet found.
    if (!foundTime && ReadTime(token, hour, minute, second)) {
      foundTime = true;
    } else if (const auto d = foundDay ? std::nullopt : ReadWhole(token, 1, 2)) {
      foundDay = true, day = *d;
    } else if (const auto m = foundMonth ? std::nullopt : ReadMonth(token)) {
      foundMonth = true, month = *m;
    } else if (const auto y = foundYear ? std::nullopt : ReadWhole(token, 2, 4)) {
      foundYear = true, year = *y;
    }
  }
  // 94 becomes 1994 and 5 becomes 2005. This widening happens before the year check below.
  if (year >= 70 && year <= 99) year += 1900;
  if (year >= 0 && year <= 69) year += 2000;
  if (!foundTime || !foundDay || !foundMonth || !foundYear) return std::nullopt;
  // Three-digit years such as 100 stay below 1601 and are rejected.
  if (day < 1 || day > 31 || year < 1601 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  // Rejects dates such as 31 Apr or 29 Feb 2023.
  if (static_cast<unsigned>(day) > DaysInMonth(year, month)) return std::nullopt;
  return DaysFromCivil(year, month, static_cast<unsigned>(day)) * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace pelmet::cookies
