// Finding the form blocks of a page: where FindHTMLForm's walk stops.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Position of the first "<FORM" (any case) at or after `from`, where a
// block would start; nothing when there is none. Where FindFormBlock finds
// nothing but this finds a tag, that tag has no closing tag after it.
std::optional<std::size_t> FindFormTag(TextView page, std::size_t from) noexcept;

// Whether a block is accepted, or the first reason it is not, in the order
// reading a block checks them.
enum class BlockAcceptance : std::uint8_t {
  Accepted,
  NoFormTag,         // no "<FORM" at all (never so for a block FindFormBlock found)
  NoClosingFormTag,  // it does not end with "</FORM>" (it ends at "</form >", "</forms>", ...)
  FormTagNotClosed,  // the form tag's first ">" is the one that ends "</FORM>"
  NoAction,          // the form tag has no ACTION, or an empty one
};

// The verdict HTMLForm::ReadFormBlock reaches on `block`, found without
// reading the block's controls.
BlockAcceptance JudgeFormBlock(TextView block) noexcept;

}  // namespace pelmet
