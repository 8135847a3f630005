#include "output/form_description.hpp"

#include <algorithm>
#include <cstddef>

#include "forms/block_reading.hpp"
#include "io/ordered_parallel.hpp"
#include "output/form_json.hpp"
#include "output/form_request.hpp"
#include "output/form_text.hpp"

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

std::string_view FormDescriber::Describe(int index, const BlockVerdict& verdict, HTMLForm& form) {
  // Notes on what the block says, not on what a fill made of it; a block
  // not accepted has no controls to note.
  notes_.Clear();
  if (verdict.Accepted()) FindFormNotes(form.RawFormData(), notes_);
  const FormNotes& notes = notes_;
  if (format_ == OutputFormat::Json) {
    json_.Clear();
    WriteFormJson(json_, index, verdict, form, notes);
    return json_.Written();
  }
  readable_.str({});
  PrintForm(readable_, index, verdict, form);
  PrintNotes(readable_, notes);
  // A block not accepted gets no request: its heading says why.
  if (verdict.Accepted()) PrintRequest(readable_, PrepareFormRequest(form, true));
  readableText_ = std::move(readable_).str();
  return readableText_;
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
      const ReadBlock read = ReadAndJudgeBlock(blocks[i], codePage);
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
