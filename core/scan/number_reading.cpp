#include "scan/number_reading.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace pelmet::scan {

namespace {

bool IsDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }

std::size_t SkipDigits(TextView text, std::size_t at) noexcept {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// The longest prefix of `value` that fits the number grammar, as ASCII.
std::string NumberPrefix(TextView value) {
  std::size_t at = 0;
  if (at < value.size() && (value[at] == u'+' || value[at] == u'-')) ++at;
  const std::size_t digitsAt = at;
  at = SkipDigits(value, at);
  bool anyDigit = at > digitsAt;
  if (at < value.size() && value[at] == u'.') {
    const std::size_t fraction = SkipDigits(value, at + 1);
    if (fraction > at + 1 || anyDigit) {
      anyDigit = anyDigit || fraction > at + 1;
      at = fraction;
    }
  }
  if (!anyDigit) return {};
  if (at < value.size() && (value[at] == u'E' || value[at] == u'e')) {
    std::size_t exponent = at + 1;
    if (exponent < value.size() && (value[exponent] == u'+' || value[exponent] == u'-')) ++exponent;
    const std::size_t end = SkipDigits(value, exponent);
    if (end > exponent) at = end;
  }
  return std::string(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(at));
}

// For a number too far from 1 to be a double: whether it is huge, as
// opposed to tiny. Compares the decimal order of its first non-zero digit.
bool IsHuge(const char* digits) noexcept {
  long long order = 0;
  const char* at = digits;
  while (*at == '0') ++at;
  while (*at >= '0' && *at <= '9') ++order, ++at;
  if (order == 0 && *at == '.') {
    ++at;
    while (*at == '0') --order, ++at;
  }
  while (*at && *at != 'e' && *at != 'E') ++at;
  if (*at) {
    ++at;
    const bool negativeExponent = *at == '-';
    if (*at == '+' || *at == '-') ++at;
    long long exponent = 0;
    for (; *at; ++at) exponent = std::min(exponent * 10 + (*at - '0'), 1'000'000'000'000LL);
    order += negativeExponent ? -exponent : exponent;
  }
  return order > 0;
}

}  // namespace

std::int32_t ReadWholeNumber(TextView value) noexcept {
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  std::string number;
  try {
    number = NumberPrefix(value);
  } catch (...) {
    return 0;  // no memory for a copy of the digits: nothing sensible to read
  }
  if (number.empty()) return 0;
  const bool negative = number[0] == '-';
  const char* first = number.data() + (number[0] == '+' || negative ? 1 : 0);
  double magnitude = 0;
  const auto [end, error] = std::from_chars(first, number.data() + number.size(), magnitude);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    if (!IsHuge(first)) return 0;
    return static_cast<std::int32_t>(negative ? kMin : kMax);
  }
  const double rounded = std::nearbyint(negative ? -magnitude : magnitude);  // halves to even
  if (rounded >= kMax) return static_cast<std::int32_t>(kMax);
  if (rounded <= kMin) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(rounded);
}

}  // namespace pelmet::scan
