// Locale-independent upper-casing of keywords read from tags (METHOD, TYPE).
#pragma once

#include <cstddef>
#include <string_view>

#include "pelmet/text.hpp"
#include "text/ascii.hpp"

namespace pelmet::scan {

// Unicode simple upper-case mapping, one code point at a time: the same
// result under every user locale ("i" gives "I", "ß" stays "ß"). Valid
// surrogate pairs map as one character; lone surrogates stay as they are.
Text UpperCase(TextView text);

}  // namespace pelmet::scan

namespace pelmet::scan {

// UpperCaseEquals from the unit at `from` on, the units before it already
// matched.
bool UpperCaseEqualsFrom(TextView text, TextView upperAscii, std::size_t from) noexcept;

// True when UpperCase(text) equals `upperAscii`, without building it. Only
// ASCII letters and the two letters that upper-case to ASCII ("ı" to "I",
// "ſ" to "S") can match. Inline: tag names are compared this way hundreds of
// thousands of times, nearly always in ASCII, and mostly fail early.
inline bool UpperCaseEquals(TextView text, TextView upperAscii) noexcept {
  if (text.size() != upperAscii.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0x80) return UpperCaseEqualsFrom(text, upperAscii, i);
    if (FoldAscii(unit) != upperAscii[i]) return false;
  }
  return true;
}

}  // namespace pelmet::scan
