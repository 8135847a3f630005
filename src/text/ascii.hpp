// A-Z case folding: the only case folding that tag names, attribute names,
// keywords and collection keys get. Folding by a user's locale (a Turkish
// dotless i, say) would stop "action" from matching "ACTION".
#pragma once

namespace pelmet {

// `c` with a-z turned into A-Z; every other unit as it is. For UTF-16 units
// and code points alike.
template <class Char>
constexpr Char FoldAscii(Char c) noexcept {
  return c >= Char{'a'} && c <= Char{'z'} ? static_cast<Char>(c - (Char{'a'} - Char{'A'})) : c;
}

}  // namespace pelmet
