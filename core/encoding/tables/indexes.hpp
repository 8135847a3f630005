// The Encoding Standard's indexes, as generate.py writes them from the
// standard's index files (indexes.cpp).
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace pelmet::encoding_tables {

// A single-byte encoding's character for each byte: ASCII below 0x80, its
// index above, U+FFFD for a byte the index leaves out.
struct SingleByteIndex {
  std::string_view name;  // lower case, as the standard names it
  std::array<char16_t, 256> characters;
};
std::span<const SingleByteIndex> SingleByteIndexes() noexcept;  // in encodings.json's order

// Pointer to code point; 0 where the index has no code point for the pointer.
std::span<const char16_t> Jis0208Index() noexcept;
std::span<const char16_t> Jis0212Index() noexcept;
std::span<const char16_t> EucKrIndex() noexcept;
std::span<const char16_t> Gb18030Index() noexcept;
std::span<const char32_t> Big5Index() noexcept;  // the Hong Kong additions reach beyond U+FFFF
std::span<const char16_t> Iso2022JpKatakanaIndex() noexcept;

// The ranges of the four-byte sequences of gb18030: from `pointer` on,
// code points count up from `codePoint`. In ascending order.
struct Gb18030Range {
  unsigned pointer;
  char32_t codePoint;
};
std::span<const Gb18030Range> Gb18030Ranges() noexcept;

}  // namespace pelmet::encoding_tables
