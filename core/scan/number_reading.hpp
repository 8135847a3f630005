// Reading the whole number that an attribute value begins with (MAXLENGTH).
#pragma once

#include <cstdint>

#include "pelmet/text.hpp"

namespace pelmet::scan {

// Reads an optional sign, digits, an optional "." with digits and an
// optional exponent (E or e, optional sign, digits) from the start of
// `value`; anything else ends the number, and no number at all reads as 0.
// The result is rounded to the nearest whole number, halves to even, and
// saturates at the 32-bit signed range instead of failing.
std::int32_t ReadWholeNumber(TextView value) noexcept;

}  // namespace pelmet::scan
