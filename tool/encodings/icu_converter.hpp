// One ICU converter per thread and encoding: converters keep state and are
// not to be shared between threads, and opening one for every character
// would cost more than the conversion.
#pragma once

#include <string>
#include <string_view>

#include <unicode/ucnv.h>

namespace pelmet::encodings {

// The calling thread's converter for ICU's `name`, opened on first use,
// with fallback mappings off and both callbacks set to stop at the first
// character or byte sequence the table lacks. Throws std::runtime_error
// when ICU has no such converter.
UConverter& ThreadConverter(const char* name);

// Whether ICU has a converter by that name.
bool HasConverter(const char* name) noexcept;

// The bytes of one code point in the converter's encoding, or false when the
// table has no round-trip mapping for it (no fallback, no substitution).
bool IcuEncode(UConverter& converter, char32_t codePoint, std::string& bytes);

}  // namespace pelmet::encodings
