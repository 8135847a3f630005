// Form blocks described in either output format: each on its own, so that
// blocks can be described apart (on several threads) and put out in order.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "forms/block_verdict.hpp"
#include "forms/form_notes.hpp"
#include "io/json_writer.hpp"
#include "pelmet/code_page.hpp"
#include "pelmet/html_form.hpp"

namespace pelmet::tool {

enum class OutputFormat { Readable, Json };

class FormDescriber {
 public:
  explicit FormDescriber(OutputFormat format) : format_(format) {}

  // The form's description right after the block was read (and any filling):
  // for JSON one object, a member of the "forms" array; readable, its lines.
  // Valid until the next call.
  std::string_view Describe(int index, const BlockVerdict& verdict, HTMLForm& form);

 private:
  OutputFormat format_;
  // Kept from form to form, so that its buffer is allocated once.
  JsonWriter json_;
  FormNotes notes_;
  std::ostringstream readable_;
  std::string readableText_;
};

// Describes every block, numbered from 1, on up to `threads` threads, and
// hands the descriptions to `emit` in page order on the calling thread.
void DescribeEveryBlock(const std::vector<TextView>& blocks, const CodePage& codePage, OutputFormat format,
                        unsigned threads, const std::function<void(std::string_view)>& emit);

}  // namespace pelmet::tool
