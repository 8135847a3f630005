// The form blocks of a page: found in one pass, then each read into a form
// object of its own and judged.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "forms/block_verdict.hpp"
#include "pelmet/code_page.hpp"
#include "pelmet/html_form.hpp"

namespace pelmet::tool {

// Every block a walk of FindHTMLForm over the page finds, in order, as
// views into the page.
std::vector<TextView> FindFormBlocks(TextView page);

// Where the walk ended at a form tag with no closing tag after it (a page
// cut short, say): the position of its "<" when the last "<FORM" (any case)
// after the last block, or on a page without blocks, has none. FindFormBlock
// cannot tell this from a page with no more form tags.
std::optional<std::size_t> FindUnclosedFormTag(TextView page, const std::vector<TextView>& blocks) noexcept;

// The line (from 1) that holds `position`, counting line feeds.
std::size_t LineOf(TextView page, std::size_t position) noexcept;

struct ReadBlock {
  Ref<HTMLForm> form;    // an object of its own, using the given code page
  BlockVerdict verdict;  // what FindHTMLForm says of the block, and why
};
// The block read by HTMLForm::ReadFormBlock into a new form that escapes its
// query in `codePage`, and the verdict on it.
ReadBlock ReadAndJudgeBlock(TextView block, const CodePage& codePage);

}  // namespace pelmet::tool
