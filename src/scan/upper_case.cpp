#include "scan/upper_case.hpp"

#include <algorithm>
#include <iterator>

namespace pelmet::scan {

namespace {

struct CaseMapping {
  char32_t from;
  char32_t to;
};

constexpr CaseMapping kUpperCase[] = {
#include "scan/upper_case_table.inc"
};

char32_t FoldAsciiLetter(char32_t c) noexcept { return c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c; }

char32_t UpperCodePoint(char32_t c) noexcept {
  if (c < 0x80) return FoldAsciiLetter(c);
  const auto* found = std::lower_bound(std::begin(kUpperCase), std::end(kUpperCase), c,
                                       [](const CaseMapping& m, char32_t v) { return m.from < v; });
  return found != std::end(kUpperCase) && found->from == c ? found->to : c;
}

bool IsHighSurrogate(char16_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendCodePoint(Text& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

}  // namespace

Text UpperCase(TextView text) {
  Text out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      const char32_t c = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      AppendCodePoint(out, UpperCodePoint(c));
      ++i;
    } else {
      AppendCodePoint(out, UpperCodePoint(unit));  // lone surrogates are not in the table
    }
  }
  return out;
}

}  // namespace pelmet::scan

namespace pelmet::scan {

bool UpperCaseEqualsFrom(TextView text, std::string_view upperAscii, std::size_t from) noexcept {
  for (std::size_t i = from; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const auto wanted = static_cast<char32_t>(upperAscii[i]);
    if (unit < 0x80) {  // the common case, without the table
      if (FoldAsciiLetter(unit) != wanted) return false;
    } else if (UpperCodePoint(unit) != wanted) {
      // A surrogate never maps to ASCII, so looking at single units is exact.
      return false;
    }
  }
  return true;
}

}  // namespace pelmet::scan
