// Surrogate pairs, UTF-16 and UTF-8 code units: the few conversions that the
// core and the tool both need. Internal: not part of the core's interface.
#pragma once

#include <string>

#include "pelmet/text.hpp"

namespace pelmet::unicode {

inline constexpr char32_t kReplacement = 0xFFFD;

constexpr bool IsHighSurrogate(char16_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t c) noexcept { return c >= 0xD800 && c <= 0xDFFF; }

// The code point of a valid pair.
constexpr char32_t CombineSurrogates(char16_t high, char16_t low) noexcept {
  return 0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{low} - 0xDC00);
}

// Writes `c` at `out` as one or two UTF-16 units; returns the position after it.
inline char16_t* PutUtf16(char16_t* out, char32_t c) noexcept {
  if (c < 0x10000) {
    *out++ = static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
  return out;
}

// Calls `visit` with each scalar value of `text`: a pair as its code point,
// a lone surrogate as U+FFFD.
template <class Visit>
void ForEachScalarValue(TextView text, Visit visit) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      visit(CombineSurrogates(text[i], text[i + 1]));
      ++i;
    } else {
      visit(IsSurrogate(text[i]) ? kReplacement : char32_t{text[i]});
    }
  }
}

inline void AppendUtf16(Text& out, char32_t c) {
  char16_t units[2];
  out.append(units, static_cast<std::size_t>(PutUtf16(units, c) - units));
}

// Writes `c` (at most U+10FFFF) at `out` as one to four UTF-8 bytes; returns
// the position after it.
inline char* PutUtf8(char* out, char32_t c) noexcept {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
    return out;
  }
  if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  *out++ = static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

inline void AppendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, static_cast<std::size_t>(PutUtf8(bytes, c) - bytes));
}

}  // namespace pelmet::unicode
