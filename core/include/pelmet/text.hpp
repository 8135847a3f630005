// Text and Boolean types shared by every part of Pelmet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelmet {

// Counted UTF-16 text; embedded NULs are ordinary characters. An absent
// string and the empty string are the same value.
using Text = std::u16string;
using TextView = std::u16string_view;

// The 16-bit automation Boolean. Puts keep whatever 16-bit value they get;
// any non-zero value counts as true.
using VBool = std::int16_t;
inline constexpr VBool kTrue = -1;
inline constexpr VBool kFalse = 0;

constexpr VBool ToVBool(bool value) noexcept { return value ? kTrue : kFalse; }
constexpr bool IsTrue(VBool value) noexcept { return value != 0; }

}  // namespace pelmet
