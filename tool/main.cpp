// pelmet: reads the forms of a page file and prints them, readable or as JSON,
// each with its query and the request prepared for it; a chosen form can be
// filled in first.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "block_verdict.hpp"
#include "command_line.hpp"
#include "form_blocks.hpp"
#include "form_description.hpp"
#include "form_filling.hpp"
#include "json_writer.hpp"
#include "page_reading.hpp"
#include "pelmet/pelmet.hpp"

namespace {

using pelmet::tool::FillError;
using pelmet::tool::FillStep;
using pelmet::tool::Options;

// Standard output refused what was written (a full disk, a closed file).
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws OutputError once standard output has failed: there is no point in
// describing more forms when they cannot be written. Callers clear errno
// before they write, so that it holds the system's reason for a failure.
void CheckOutput() {
  if (std::cout && !std::ferror(stdout)) return;
  const int error = errno;
  throw OutputError(std::string("cannot write the output: ") + (error ? std::strerror(error) : "the write failed"));
}

// Hands everything written to the system, and throws OutputError when it
// does not take it all.
void FlushOutput() {
  if (std::cout && !std::ferror(stdout)) {
    errno = 0;
    std::cout.flush();
    std::fflush(stdout);
  }
  CheckOutput();
}

// "A form tag was found ..." for a walk that ended at a form tag with no
// closing tag after it, so that a page cut short does not look complete.
std::optional<std::size_t> UnclosedFormTagLine(pelmet::TextView page, const std::vector<pelmet::TextView>& blocks) {
  const std::optional<std::size_t> at = pelmet::tool::FindUnclosedFormTag(page, blocks);
  if (!at) return std::nullopt;
  return pelmet::tool::LineOf(page, *at);
}

// Exit statuses: 0 done, 1 the output could not be written, 2 anything
// wrong with what was asked for (the command line, the page file, --form
// and its fills).
int Run(const Options& options) {
  pelmet::Text page;
  try {
    page = pelmet::tool::ReadPage(options.file);
  } catch (const std::exception& error) {
    std::cerr << "pelmet: " << error.what() << '\n';
    return 2;
  }
  const auto format = options.json ? pelmet::tool::OutputFormat::Json : pelmet::tool::OutputFormat::Readable;
  const std::vector<pelmet::TextView> blocks = pelmet::tool::FindFormBlocks(page);
  const std::optional<std::size_t> unclosedLine = UnclosedFormTagLine(page, blocks);

  // JSON: one document, streamed a form to a line. Readable: a blank line
  // between forms.
  pelmet::tool::JsonWriter json(std::cout);
  if (options.json) {
    json.BeginObject();
    json.Key("forms");
    json.BeginArray(pelmet::tool::JsonWriter::Layout::MemberPerLine);
  }
  int described = 0;
  auto emit = [&](std::string_view description) {
    errno = 0;
    if (options.json) {
      json.Preformatted(description);
    } else {
      if (described > 0) std::cout << '\n';
      std::cout << description;
    }
    CheckOutput();
    ++described;
  };

  if (!options.form) {
    pelmet::tool::DescribeEveryBlock(blocks, *options.codePage, format, emit);
  } else {
    // Only the chosen block is described, after the fills.
    const pelmet::tool::FormChoice& choice = *options.form;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      if (choice.ByNumber() && !choice.MatchesNumber(i + 1)) continue;
      const pelmet::tool::ReadBlock read = pelmet::tool::ReadFormBlock(blocks[i], *options.codePage);
      if (!choice.ByNumber() && !choice.MatchesName(read.form->Name())) continue;
      if (!read.verdict.Accepted() && !options.fillSteps.empty()) {
        std::cerr << "pelmet: " << choice.Describe() << " was not accepted ("
                  << pelmet::tool::ReasonText(read.verdict) << "), so it cannot be filled\n";
        return 2;
      }
      try {
        for (const FillStep& step : options.fillSteps) pelmet::tool::ApplyFillStep(*read.form, step);
      } catch (const FillError& error) {
        std::cerr << "pelmet: " << choice.Describe() << ": " << error.what() << '\n';
        return 2;
      }
      pelmet::tool::FormDescriber describer(format);
      emit(describer.Describe(static_cast<int>(i + 1), read.verdict, *read.form));
      break;
    }
    if (described == 0) {
      std::cerr << "pelmet: the page has no " << choice.Describe() << '\n';
      return 2;
    }
  }

  errno = 0;
  if (options.json) {
    json.EndArray();
    json.Key("unclosed_form_tag");
    if (unclosedLine) {
      json.BeginObject();
      json.Key("line"), json.Int(static_cast<std::int64_t>(*unclosedLine));
      json.EndObject();
    } else {
      json.Null();
    }
    json.EndObject();
    json.EndDocument();
  } else if (unclosedLine && !options.form) {
    if (described > 0) std::cout << '\n';
    std::cout << "A form tag was found on line " << *unclosedLine << ", but no closing FORM tag after it.\n";
  } else if (described == 0) {
    std::cout << "No forms found.\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  try {
    errno = 0;  // --help and --version write while the command line is read
    if (const std::optional<Options> options = pelmet::tool::ParseCommandLine(argc, argv)) status = Run(*options);
    FlushOutput();
  } catch (const pelmet::tool::UsageError& error) {
    std::cerr << "pelmet: " << error.what() << "; see pelmet --help\n";
    return 2;
  } catch (const OutputError& error) {
    std::cerr << "pelmet: " << error.what() << '\n';
    return 1;
  }
  return status;
}
