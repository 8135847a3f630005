// Test helpers for writing UTF-16 text and printing it in failures.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "pelmet/text.hpp"

namespace pelmet {

// Widens ASCII/Latin-1 test text to UTF-16 (each byte one code unit).
inline Text T(std::string_view latin1) {
  Text out;
  for (unsigned char c : latin1) out.push_back(c);
  return out;
}

// ASCII test text back as bytes, for comparing with what is not UTF-16; any
// other unit shows as "?".
inline std::string Narrow(TextView text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// GoogleTest prints u16string as escapes; show ASCII plainly.
inline void PrintTo(const Text& text, std::ostream* os) {
  *os << '"';
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      *os << static_cast<char>(c);
    } else {
      *os << "\\u{" << std::hex << static_cast<unsigned>(c) << std::dec << '}';
    }
  }
  *os << '"';
}

}  // namespace pelmet
