// Why a form block the walk found was not accepted. FindHTMLForm answers
// only True or False; the core's JudgeFormBlock tells the reasons apart,
// and the tool words them.
#pragma once

#include <string>

#include "pelmet/form_block.hpp"
#include "pelmet/text.hpp"

namespace pelmet::tool {

struct BlockVerdict {
  using Kind = BlockAcceptance;
  Kind kind = Kind::Accepted;
  TextView closingTag;  // the closing tag the block ends at: a view into the block

  bool Accepted() const noexcept { return kind == Kind::Accepted; }
};

// The verdict on `block`, one that FindFormBlock found, given what reading
// it returned.
BlockVerdict JudgeBlock(TextView block, bool accepted) noexcept;

// A short fixed name of the reason for the JSON output ("no-action", ...);
// null for an accepted block.
const char16_t* ReasonCode(BlockVerdict::Kind kind) noexcept;

// The reason in words for the readable output and error messages, with the
// page's text escaped as the readable output escapes it.
std::string ReasonText(const BlockVerdict& verdict);

}  // namespace pelmet::tool
