// Percent-encoding: a byte as "%XX" with upper-case hex digits, as URLs and
// form bodies carry it. Internal: not part of the core's interface.
#pragma once

#include <string_view>

namespace pelmet::percent {

// Appends "%XX" for `byte` to `out`, a string of any character type.
template <class String>
void AppendEscaped(String& out, unsigned char byte) {
  constexpr char kHex[] = "0123456789ABCDEF";
  using Unit = typename String::value_type;
  const Unit escape[3] = {Unit{'%'}, static_cast<Unit>(kHex[byte >> 4]), static_cast<Unit>(kHex[byte & 0xF])};
  out.append(escape, 3);
}

// Appends each of `bytes`, escaped where `escapes(byte)` holds.
template <class String, class Escapes>
void AppendEncoded(String& out, std::string_view bytes, Escapes escapes) {
  using Unit = typename String::value_type;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (escapes(byte))
      AppendEscaped(out, byte);
    else
      out.push_back(static_cast<Unit>(byte));
  }
}

}  // namespace pelmet::percent
