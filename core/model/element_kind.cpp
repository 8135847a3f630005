/*
 * Maps element type words to ElementKind and back through one table indexed by the enum.
 */
#include "pelmet/element_kind.hpp"

#include <iterator>

namespace pelmet {

namespace {

// Indexed by ElementKind; Other has the empty word.
constexpr TextView kTypeWords[] = {u"TEXT",     u"PASSWORD", u"HIDDEN", u"TEXTAREA", u"CHECKBOX",
                                   u"RADIO",    u"SELECT",   u"SUBMIT", u"RESET",    u""};
// The table has one word past Other's index, so TypeWord(Other) gives the empty word.
static_assert(std::size(kTypeWords) == static_cast<std::size_t>(ElementKind::Other) + 1);

}  // namespace

ElementKind KindOf(TextView elementType) noexcept {
  // Matching is exact and case-sensitive, and the loop stops before Other, so any unlisted word
  // gives Other.
  for (std::size_t kind = 0; kind < static_cast<std::size_t>(ElementKind::Other); ++kind)
    if (elementType == kTypeWords[kind]) return static_cast<ElementKind>(kind);
  return ElementKind::Other;
}

TextView TypeWord(ElementKind kind) noexcept { return kTypeWords[static_cast<std::size_t>(kind)]; }

}  // namespace pelmet
