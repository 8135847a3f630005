#include "forms/block_reading.hpp"

#include <algorithm>
#include <utility>

namespace pelmet::tool {

std::vector<TextView> FindFormBlocks(TextView page) {
  std::vector<TextView> blocks;
  for (auto span = FindFormBlock(page, 0); span; span = FindFormBlock(page, span->last))
    blocks.push_back(page.substr(span->first, span->last - span->first + 1));
  return blocks;
}

std::optional<std::size_t> FindUnclosedFormTag(TextView page, const std::vector<TextView>& blocks) noexcept {
  // The walk's next search starts at the last block's ">".
  std::size_t at = 0;
  if (!blocks.empty()) at = static_cast<std::size_t>(blocks.back().data() - page.data()) + blocks.back().size() - 1;
  return FindFormTag(page, at);
}

std::size_t LineOf(TextView page, std::size_t position) noexcept {
  const TextView before = page.substr(0, position);
  return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), u'\n'));
}

ReadBlock ReadAndJudgeBlock(TextView block, const CodePage& codePage) {
  auto form = MakeRef<HTMLForm>();
  form->SetCodePage(codePage);
  const bool accepted = IsTrue(form->ReadFormBlock(block));
  return {std::move(form), JudgeBlock(block, accepted)};
}

}  // namespace pelmet::tool
