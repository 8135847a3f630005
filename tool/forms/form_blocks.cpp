#include "forms/form_blocks.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "io/ordered_parallel.hpp"

namespace pelmet::tool {

namespace {

// Blocks are described in batches of about this many units, so that handing
// work between threads costs little next to the work, even for tiny forms.
constexpr std::size_t kBatchUnits = std::size_t{1} << 15;

// The first block of each batch, and one past the last block at the end.
std::vector<std::size_t> BatchStarts(const std::vector<TextView>& blocks) {
  std::vector<std::size_t> starts{0};
  std::size_t units = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    units += blocks[i].size();
    if (units >= kBatchUnits || i + 1 == blocks.size()) {
      starts.push_back(i + 1);
      units = 0;
    }
  }
  return starts;
}

// The descriptions of a batch's forms, one after another.
struct BatchDescriptions {
  std::string text;
  std::vector<std::size_t> ends;  // where each description ends in `text`
};

}  // namespace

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

ReadBlock ReadFormBlock(TextView block, const CodePage& codePage) {
  auto form = MakeRef<HTMLForm>();
  form->SetCodePage(codePage);
  const bool accepted = IsTrue(form->ReadFormBlock(block));
  return {std::move(form), JudgeBlock(block, accepted)};
}

void DescribeEveryBlock(const std::vector<TextView>& blocks, const CodePage& codePage, OutputFormat format,
                        unsigned threads, const std::function<void(std::string_view)>& emit) {
  const std::vector<std::size_t> starts = BatchStarts(blocks);
  const std::size_t batches = starts.size() - 1;
  // Each form object lives and dies on the thread that reads its block:
  // reference counts are not shared between threads.
  auto describeBatch = [&](std::size_t batch) {
    FormDescriber describer(format);
    BatchDescriptions descriptions;
    for (std::size_t i = starts[batch]; i < starts[batch + 1]; ++i) {
      const ReadBlock read = ReadFormBlock(blocks[i], codePage);
      descriptions.text += describer.Describe(static_cast<int>(i + 1), read.verdict, *read.form);
      descriptions.ends.push_back(descriptions.text.size());
    }
    return descriptions;
  };
  auto emitBatch = [&](const BatchDescriptions& descriptions) {
    std::size_t start = 0;
    for (const std::size_t end : descriptions.ends) {
      emit(std::string_view(descriptions.text).substr(start, end - start));
      start = end;
    }
  };
  MakeInOrder(batches, threads, std::size_t{std::max(threads, 1u)} * 4, describeBatch, emitBatch);
}

}  // namespace pelmet::tool
