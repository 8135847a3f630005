// Forward searches over UTF-16 text for the scanners.
//
// Case-insensitive searches fold exactly A-Z with a-z (text/ascii.hpp).
//
// The searches look at eight code units at a time where SSE2 is available
// (always on x86-64) and one at a time elsewhere; both give the same answers.
#pragma once

#include <cstddef>
#include <string_view>

#include "pelmet/text.hpp"
#include "text/ascii.hpp"

namespace pelmet::scan {

inline constexpr std::size_t npos = TextView::npos;

constexpr bool IsWhite(char16_t c) noexcept {
  return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t';
}

// First position at or after `from` holding `c`, or npos.
std::size_t FindChar(TextView text, std::size_t from, char16_t c) noexcept;

// First position at or after `from` holding `a`, `b` or `c`, or npos.
std::size_t FindAnyOf(TextView text, std::size_t from, char16_t a, char16_t b, char16_t c) noexcept;

// First position at or after `from` where `upperNeedle` (upper-case ASCII)
// stands, ignoring A-Z case; npos when none.
std::size_t FindFolded(TextView text, std::size_t from, std::string_view upperNeedle) noexcept;

}  // namespace pelmet::scan
