// Finding the form blocks of a page: where FindHTMLForm's walk stops.
#pragma once

#include <cstddef>
#include <optional>

#include "pelmet/text.hpp"

namespace pelmet {

// Where a form block lies in page text: from the "<" of its "<FORM" to the
// ">" that ends it, both included.
struct FormBlockSpan {
  std::size_t first;
  std::size_t last;
};

// The block FindHTMLForm finds when its search starts at `from`, or nothing
// when no block is left. A walk goes on from the block's `last`. Finding
// blocks needs nothing from reading them, so a caller may find them all
// first and read them (HTMLForm::ReadFormBlock) in any order, each on its
// own object. The rules are in docs/scanning.md.
std::optional<FormBlockSpan> FindFormBlock(TextView page, std::size_t from) noexcept;

}  // namespace pelmet
