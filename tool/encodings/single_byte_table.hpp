// The byte-to-character tables of the single-byte encodings.
#pragma once

#include <array>
#include <string_view>

namespace pelmet::encodings {

// For each byte its character, U+FFFD for a byte the encoding leaves
// undefined.
using SingleByteTable = std::array<char16_t, 256>;

// The table of the encoding of this name, or null when it is no
// single-byte encoding known here. Built once, on first use.
const SingleByteTable* SingleByteTableFor(std::string_view name);

}  // namespace pelmet::encodings
