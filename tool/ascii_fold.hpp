// Comparing page text with ASCII keywords the way the core's searches do:
// exactly A-Z folded with a-z, whatever the user's locale.
#pragma once

#include <cstddef>
#include <string_view>

#include "pelmet/text.hpp"

namespace pelmet::tool {

constexpr char16_t FoldAscii(char16_t c) noexcept { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Whether `text` holds `upper` (upper-case ASCII) at `at`, folded.
constexpr bool HoldsFolded(TextView text, std::size_t at, std::string_view upper) noexcept {
  if (at > text.size() || text.size() - at < upper.size()) return false;
  for (std::size_t i = 0; i < upper.size(); ++i)
    if (FoldAscii(text[at + i]) != static_cast<char16_t>(upper[i])) return false;
  return true;
}

}  // namespace pelmet::tool
