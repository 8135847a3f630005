/*
 * Upper-cases UTF-16 text one code point at a time: ASCII goes through FoldAscii, and any other
 * code point is looked up in a sorted from/to table. A code point with no entry stays as it is.
 * UpperCase builds a new text and joins valid surrogate pairs before the look-up.
 * UpperCaseEqualsFrom finishes, unit by unit, a comparison against an ASCII keyword that the
 * inline UpperCaseEquals began.
 */
#include "scan/upper_case.hpp"

#include <algorithm>
#include <iterator>

#include "text/unicode.hpp"

namespace pelmet::scan {

namespace {

struct CaseMapping {
  char32_t from;
  char32_t to;
};

// The lower_bound in UpperCodePoint needs these entries sorted in ascending order of `from`.
constexpr CaseMapping kUpperCase[] = {
#include "scan/upper_case_table.inc"
};

char32_t UpperCodePoint(char32_t c) noexcept {
  if (c < 0x80) return FoldAscii(c);
  const auto* found = std::lower_bound(std::begin(kUpperCase), std::end(kUpperCase), c,
                                       [](const CaseMapping& m, char32_t v) { return m.from < v; });
  return found != std::end(kUpperCase) && found->from == c ? found->to : c;
}

}  // namespace

Text UpperCase(TextView text) {
  Text out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unicode::IsHighSurrogate(unit) && i + 1 < text.size() && unicode::IsLowSurrogate(text[i + 1])) {
      unicode::AppendUtf16(out, UpperCodePoint(unicode::CombineSurrogates(unit, text[i + 1])));
      ++i;
    } else {
      unicode::AppendUtf16(out, UpperCodePoint(unit));  // lone surrogates are not in the table
    }
  }
  return out;
}

}  // namespace pelmet::scan

namespace pelmet::scan {

bool UpperCaseEqualsFrom(TextView text, TextView upperAscii, std::size_t from) noexcept {
  for (std::size_t i = from; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // Reads upperAscii at the same index, so it must be at least as long as text; UpperCaseEquals
    // checks that the two sizes are equal before it calls here.
    const auto wanted = static_cast<char32_t>(upperAscii[i]);
    if (unit < 0x80) {  // the common case, without the table
      if (FoldAscii(unit) != wanted) return false;
    } else if (UpperCodePoint(unit) != wanted) {
      // A surrogate never maps to ASCII, so looking at single units is exact.
      return false;
    }
  }
  return true;
}

}  // namespace pelmet::scan
