// Turning fuzzer bytes into UTF-16 page text.
//
// ASCII bytes stay themselves so that seeds and dictionary words are plain
// markup. Bytes 0x80-0xEF give the Latin-1 letters U+0080-U+00EF; 0xF0-0xFE
// give characters that case mapping or UTF-16 make awkward (dotless i, long
// s, lone surrogates, a byte-order mark, full-width angle brackets); 0xFF
// followed by two bytes gives any code unit, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pelmet/text.hpp"

namespace pelmet::fuzz {

inline Text TextFromBytes(const std::uint8_t* data, std::size_t size) {
  static constexpr char16_t kAwkward[15] = {
      u'\u0131', u'\u017F', u'\u0130', u'\u1E9E', 0xD800, 0xDC00, 0xDBFF, 0xDFFF,
      u'\uFFFD', u'\uFEFF', u'\u2028', u'\u0345', u'\u01C5', u'\uFF1C', u'\uFF1E'};
  Text text;
  text.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = data[i];
    if (byte < 0xF0) {
      text.push_back(byte);
    } else if (byte < 0xFF) {
      text.push_back(kAwkward[byte - 0xF0]);
    } else if (i + 2 < size) {
      text.push_back(static_cast<char16_t>(data[i + 1] | data[i + 2] << 8));
      i += 2;
    }
  }
  return text;
}

}  // namespace pelmet::fuzz
