// pelmet: reads the forms of a page file and prints them, readable or as JSON,
// each with its query and the request prepared for it; a chosen form can be
// filled in first.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form_blocks.hpp"
#include "form_description.hpp"
#include "form_filling.hpp"
#include "json_writer.hpp"
#include "mapped_file.hpp"
#include "pelmet/pelmet.hpp"
#include "utf8.hpp"

namespace {

using pelmet::tool::FillError;
using pelmet::tool::FillStep;

struct Options {
  std::string file;
  bool json = false;
  unsigned codePage = 65001;
  std::optional<std::string> form;
  std::vector<FillStep> fillSteps;
};

// A usage error found after parsing; reported like CLI11's own.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of a whole file, or of standard input for "-": mapped and
// decoded at once where it is a regular file, else read block by block.
// Throws std::runtime_error.
pelmet::Text ReadPage(const std::string& file) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(nullptr, std::fclose);
  std::FILE* in = stdin;
  if (file != "-") {
    opened.reset(std::fopen(file.c_str(), "rb"));
    if (!opened) throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
    in = opened.get();
  }
  if (const pelmet::tool::MappedFile mapped(in); mapped.IsMapped()) return pelmet::tool::DecodeUtf8(mapped.Bytes());
  std::size_t expectedBytes = 1 << 16;
  std::error_code error;
  if (file != "-")
    if (const auto size = std::filesystem::file_size(file, error); !error) expectedBytes = static_cast<std::size_t>(size);
  pelmet::Text text = pelmet::tool::ReadUtf8(in, expectedBytes);
  if (std::ferror(in)) throw std::runtime_error("cannot read " + file + ": " + std::strerror(errno));
  return text;
}

// --form: a block index (all digits) or a form name.
class FormChoice {
 public:
  explicit FormChoice(const std::string& argument) {
    if (!argument.empty() && argument.find_first_not_of("0123456789") == std::string::npos)
      index_ = std::stoi(argument);
    else
      name_ = pelmet::tool::DecodeUtf8(argument);
  }
  bool Matches(int index, const pelmet::HTMLForm& form) const {
    return index_ ? index == *index_ : form.Name() == name_;
  }
  std::string Describe() const {
    return index_ ? "form " + std::to_string(*index_) : "form named \"" + pelmet::tool::EncodeUtf8(name_) + '"';
  }

 private:
  std::optional<int> index_;
  pelmet::Text name_;
};

int Run(const Options& options) {
  pelmet::Text page;
  try {
    page = ReadPage(options.file);
  } catch (const std::exception& error) {
    std::cerr << "pelmet: " << error.what() << '\n';
    return 2;
  }
  const pelmet::CodePage& codePage = *pelmet::CodePageByNumber(options.codePage);
  const auto format = options.json ? pelmet::tool::OutputFormat::Json : pelmet::tool::OutputFormat::Readable;
  const std::vector<pelmet::TextView> blocks = pelmet::tool::FindFormBlocks(page);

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
    if (options.json) {
      json.Preformatted(description);
    } else {
      if (described > 0) std::cout << '\n';
      std::cout << description;
    }
    ++described;
  };

  if (!options.form) {
    pelmet::tool::DescribeEveryBlock(blocks, codePage, format, emit);
  } else {
    // Only the chosen block is described, after the fills.
    const FormChoice choice(*options.form);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const int index = static_cast<int>(i + 1);
      const pelmet::tool::ReadBlock read = pelmet::tool::ReadFormBlock(blocks[i], codePage);
      if (!choice.Matches(index, *read.form)) continue;
      try {
        for (const FillStep& step : options.fillSteps) pelmet::tool::ApplyFillStep(*read.form, step);
      } catch (const FillError& error) {
        std::cerr << "pelmet: " << choice.Describe() << ": " << error.what() << '\n';
        return 2;
      }
      pelmet::tool::FormDescriber describer(format);
      emit(describer.Describe(index, read.accepted, *read.form));
      break;
    }
    if (described == 0) {
      std::cerr << "pelmet: the page has no " << choice.Describe() << '\n';
      return 2;
    }
  }

  if (options.json) {
    json.EndArray();
    json.EndObject();
    json.EndDocument();
  } else if (described == 0) {
    std::cout << "No forms found.\n";
  }
  return 0;
}

// NAME=VALUE, split at the first "=".
FillStep NameAndValue(FillStep::Kind kind, const std::string& option, const std::string& argument) {
  const std::size_t equals = argument.find('=');
  if (equals == std::string::npos) throw UsageError(option + " needs NAME=VALUE, got \"" + argument + '"');
  return {kind, pelmet::tool::DecodeUtf8(argument.substr(0, equals)),
          pelmet::tool::DecodeUtf8(argument.substr(equals + 1))};
}

// The fill options as steps, in the order they stand on the command line.
std::vector<FillStep> FillStepsInOrder(const CLI::App& app, const std::map<const CLI::Option*, FillStep::Kind>& kinds) {
  std::vector<FillStep> steps;
  std::map<const CLI::Option*, std::size_t> used;
  for (const CLI::Option* option : app.parse_order()) {
    const auto kind = kinds.find(option);
    if (kind == kinds.end()) continue;
    const std::string& argument = option->results().at(used[option]++);
    if (kind->second == FillStep::Kind::Set || kind->second == FillStep::Kind::Select)
      steps.push_back(NameAndValue(kind->second, option->get_name(), argument));
    else
      steps.push_back({kind->second, pelmet::tool::DecodeUtf8(argument), {}});
  }
  return steps;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Reads the HTML forms of a page and prepares their submission."};
  app.set_version_flag("--version", std::string("pelmet ") + PELMET_VERSION);
  Options options;
  app.add_option("FILE", options.file, "Page file to read as UTF-8, or - for standard input")
      ->required();
  app.add_flag("--json", options.json, "Print one JSON document describing every form block");
  app.add_option("--codepage", options.codePage, "Code page of escaped characters: 1252 or 65001 (UTF-8)")
      ->check(CLI::IsMember({1252u, 65001u}))
      ->capture_default_str();
  CLI::Option* form = app.add_option(
      "--form", options.form, "Only this form block: its number (from 1) or its NAME; the fills apply to it");

  // The fill options bind no variable: their values are read from the parse,
  // in command-line order, so that later steps win over earlier ones.
  auto fillOption = [&](const char* name, const char* argument, const char* description) {
    const std::string help = description;
    return app.add_option(name, help)
        ->needs(form)
        ->type_name(argument)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  };
  const std::map<const CLI::Option*, FillStep::Kind> kinds = {
      {fillOption("--set", "NAME=VALUE", "Set the value of a text-like control"), FillStep::Kind::Set},
      {fillOption("--check", "NAME", "Check a checkbox"), FillStep::Kind::Check},
      {fillOption("--uncheck", "NAME", "Uncheck a checkbox"), FillStep::Kind::Uncheck},
      {fillOption("--select", "NAME=VALUE",
                  "Select the option with VALUE in a list or radio group; "
                  "a single-choice list or group keeps no other selection"),
       FillStep::Kind::Select},
  };
  CLI11_PARSE(app, argc, argv);
  try {
    options.fillSteps = FillStepsInOrder(app, kinds);
  } catch (const UsageError& error) {
    std::cerr << "pelmet: " << error.what() << '\n';
    return 2;
  }
  return Run(options);
}
