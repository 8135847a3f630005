// A-Z case folding: the only case folding that tag names, attribute names,
// keywords and collection keys get. Folding by a user's locale (a Turkish
// dotless i, say) would stop "action" from matching "ACTION".
#pragma once

#include <string_view>

namespace pelmet {

// `c` with a-z turned into A-Z; every other unit as it is. For UTF-16 units
// and code points alike.
template <class Char>
constexpr Char FoldAscii(Char c) noexcept {
  return c >= Char{'a'} && c <= Char{'z'} ? static_cast<Char>(c - (Char{'a'} - Char{'A'})) : c;
}

// `c` with A-Z turned into a-z; every other unit as it is. For names that
// are written in lower case (charset labels, HTTP header names).
template <class Char>
constexpr Char LowerAscii(Char c) noexcept {
  return c >= Char{'A'} && c <= Char{'Z'} ? static_cast<Char>(c + (Char{'a'} - Char{'A'})) : c;
}

// Whether `a` and `b` are equal with A-Z and a-z taken as the same.
template <class Char>
constexpr bool EqualFoldingAscii(std::basic_string_view<Char> a, std::basic_string_view<Char> b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// Whether `text` starts with `prefix`, A-Z and a-z taken as the same.
template <class Char>
constexpr bool StartsWithFoldingAscii(std::basic_string_view<Char> text, std::basic_string_view<Char> prefix) noexcept {
  return text.size() >= prefix.size() && EqualFoldingAscii(text.substr(0, prefix.size()), prefix);
}

}  // namespace pelmet
