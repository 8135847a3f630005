// The form blocks of a page: found in one pass, then read and described
// block by block, on several threads when there are many.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "forms/block_verdict.hpp"
#include "output/form_description.hpp"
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
ReadBlock ReadFormBlock(TextView block, const CodePage& codePage);

// Describes every block, numbered from 1, on up to `threads` threads, and
// hands the descriptions to `emit` in page order on the calling thread.
void DescribeEveryBlock(const std::vector<TextView>& blocks, const CodePage& codePage, OutputFormat format,
                        unsigned threads, const std::function<void(std::string_view)>& emit);

}  // namespace pelmet::tool
