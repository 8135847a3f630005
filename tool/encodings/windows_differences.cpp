#include "windows_differences.hpp"

#include <algorithm>
#include <iterator>

namespace pelmet::encodings {

namespace {

struct Difference {
  unsigned codePage;
  char32_t codePoint;
  std::string_view bytes;  // "": Windows has none
};

// Found by comparing Pelmet.dll's escaping under Wine, which uses Windows'
// tables, with the tool's for every character (scripts/lib/code_page_suite.sh):
// bytes Windows leaves undefined yet round-trips through private-use
// characters, which the standard's tables (and ICU's, for Shift_JIS) lack.
constexpr Difference kDifferences[] = {
    // Thai: 0xDB-0xDE and 0xFC-0xFF round-trip through U+F8C1-U+F8C8.
    {874, 0xF8C1, "\xDB"},
    {874, 0xF8C2, "\xDC"},
    {874, 0xF8C3, "\xDD"},
    {874, 0xF8C4, "\xDE"},
    {874, 0xF8C5, "\xFC"},
    {874, 0xF8C6, "\xFD"},
    {874, 0xF8C7, "\xFE"},
    {874, 0xF8C8, "\xFF"},
    // Shift_JIS: 0x80 stands for U+0080, and 0xA0, 0xFD-0xFF round-trip
    // through U+F8F0-U+F8F3; U+F86F has no bytes.
    {932, 0x0080, "\x80"},
    {932, 0xF86F, ""},
    {932, 0xF8F0, "\xA0"},
    {932, 0xF8F1, "\xFD"},
    {932, 0xF8F2, "\xFE"},
    {932, 0xF8F3, "\xFF"},
    // Greek: 0xAA, 0xD2, 0xFF round-trip through U+F8F9-U+F8FB.
    {1253, 0xF8F9, "\xAA"},
    {1253, 0xF8FA, "\xD2"},
    {1253, 0xF8FB, "\xFF"},
    // Hebrew: 0xD9-0xDF, 0xFB, 0xFC, 0xFF round-trip through U+F88D-U+F896.
    {1255, 0xF88D, "\xD9"},
    {1255, 0xF88E, "\xDA"},
    {1255, 0xF88F, "\xDB"},
    {1255, 0xF890, "\xDC"},
    {1255, 0xF891, "\xDD"},
    {1255, 0xF892, "\xDE"},
    {1255, 0xF893, "\xDF"},
    {1255, 0xF894, "\xFB"},
    {1255, 0xF895, "\xFC"},
    {1255, 0xF896, "\xFF"},
    // Baltic: 0xA1 and 0xA5 round-trip through U+F8FC and U+F8FD.
    {1257, 0xF8FC, "\xA1"},
    {1257, 0xF8FD, "\xA5"},
};

constexpr bool Before(const Difference& a, const Difference& b) noexcept {
  return a.codePage != b.codePage ? a.codePage < b.codePage : a.codePoint < b.codePoint;
}
static_assert(std::is_sorted(std::begin(kDifferences), std::end(kDifferences), Before),
              "kept in order of code page and code point, for the binary search");

}  // namespace

std::optional<std::string_view> WindowsDifference(unsigned number, char32_t codePoint) noexcept {
  const Difference key{number, codePoint, {}};
  const auto found = std::lower_bound(std::begin(kDifferences), std::end(kDifferences), key, Before);
  if (found == std::end(kDifferences) || found->codePage != number || found->codePoint != codePoint)
    return std::nullopt;
  return found->bytes;
}

}  // namespace pelmet::encodings
