// The form blocks of a page: found in one pass, then read and described
// block by block, on several threads when there are many.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "form_description.hpp"
#include "pelmet/code_page.hpp"
#include "pelmet/html_form.hpp"

namespace pelmet::tool {

// Every block a walk of FindHTMLForm over the page finds, in order, as
// views into the page.
std::vector<TextView> FindFormBlocks(TextView page);

struct ReadBlock {
  Ref<HTMLForm> form;  // an object of its own, using the given code page
  bool accepted;       // what FindHTMLForm says of the block
};
ReadBlock ReadFormBlock(TextView block, const CodePage& codePage);

// Describes every block, numbered from 1, and hands the descriptions to
// `emit` in page order on the calling thread.
void DescribeEveryBlock(const std::vector<TextView>& blocks, const CodePage& codePage, OutputFormat format,
                        const std::function<void(std::string_view)>& emit);

}  // namespace pelmet::tool
