// Where Windows' conversion from Unicode (WideCharToMultiByte with
// WC_NO_BEST_FIT_CHARS) and the table an ANSI code page is escaped through
// here (the standard's, or ICU's with fallbacks off) disagree.
#pragma once

#include <optional>
#include <string_view>

namespace pelmet::encodings {

// What Windows does with `codePoint` in code page `number` where that table
// says otherwise: its bytes, or "" for a character Windows has none for.
// Nothing where the two agree.
std::optional<std::string_view> WindowsDifference(unsigned number, char32_t codePoint) noexcept;

}  // namespace pelmet::encodings
