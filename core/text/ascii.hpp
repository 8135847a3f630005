// A-Z case folding: the only case folding that tag names, attribute names,
// keywords and collection keys get. Folding by a user's locale (a Turkish
// dotless i, say) would stop "action" from matching "ACTION".
#pragma once

#include <cstddef>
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

// Whether `text` is `lower` (lower-case ASCII) with A-Z taken as a-z: a
// UTF-16 or byte text against a keyword.
template <class Char>
constexpr bool EqualsLowerAscii(std::basic_string_view<Char> text, std::string_view lower) noexcept {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (LowerAscii(text[i]) != static_cast<Char>(static_cast<unsigned char>(lower[i]))) return false;
  return true;
}

// HTML's ASCII white space: tab, line feed, form feed, carriage return and
// space. (The component's own reading knows a narrower set: scan/text_search.hpp.)
template <class Char>
constexpr bool IsHtmlSpace(Char c) noexcept {
  return c == Char{' '} || c == Char{'\t'} || c == Char{'\n'} || c == Char{'\f'} || c == Char{'\r'};
}

// `text` without HTML white space at either end.
template <class Char>
constexpr std::basic_string_view<Char> TrimHtmlSpace(std::basic_string_view<Char> text) noexcept {
  while (!text.empty() && IsHtmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsHtmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

// UTF-16 text of any kind (strings, views) for the two above.
constexpr bool EqualsLowerAscii(std::u16string_view text, std::string_view lower) noexcept {
  return EqualsLowerAscii<char16_t>(text, lower);
}
constexpr std::u16string_view TrimHtmlSpace(std::u16string_view text) noexcept { return TrimHtmlSpace<char16_t>(text); }

}  // namespace pelmet
