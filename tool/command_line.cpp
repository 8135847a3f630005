#include "command_line.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>

#include "readable_text.hpp"
#include "utf8.hpp"

namespace pelmet::tool {

namespace {

// NAME=VALUE, split at the first "=".
FillStep NameAndValue(FillStep::Kind kind, const std::string& option, const std::string& argument) {
  const std::size_t equals = argument.find('=');
  if (equals == std::string::npos) throw UsageError(option + " needs NAME=VALUE, got \"" + argument + '"');
  return {kind, DecodeUtf8(argument.substr(0, equals)), DecodeUtf8(argument.substr(equals + 1))};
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
      steps.push_back({kind->second, DecodeUtf8(argument), {}});
  }
  return steps;
}

const CodePage& CodePageNamed(const std::string& argument) {
  if (argument == "65001") return Utf8();
  if (argument == "1252") return Windows1252();
  throw UsageError("--codepage must be 1252 (Windows-1252) or 65001 (UTF-8), got \"" + argument + '"');
}

// One line for what CLI11 found wrong. CLI11 checks for a missing FILE
// before it looks at arguments it did not know, so those come first: an
// unknown option is the likelier cause of both.
std::string UsageMessage(const CLI::App& app, const CLI::ParseError& error) {
  for (const std::string& extra : app.remaining()) {
    if (extra.size() > 1 && extra[0] == '-') return "unknown option " + extra.substr(0, extra.find('='));
    return "one FILE only, but \"" + extra + "\" follows it";
  }
  if (dynamic_cast<const CLI::RequiredError*>(&error))
    return "no FILE given: name a page file, or - for standard input";
  std::string message = error.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
    // "--form: 1 required TEXT missing", "--form: At Most 1 required but received 2"
    const std::string option = message.substr(0, message.find(':'));
    if (message.ends_with(" missing")) return option + " needs a value";
    if (message.find("At Most") != std::string::npos) return option + " may be given only once";
  }
  std::replace(message.begin(), message.end(), '\n', ' ');
  return message;
}

}  // namespace

FormChoice::FormChoice(const std::string& argument) {
  if (argument.empty()) throw UsageError("--form needs a form's number (from 1) or its NAME, got an empty argument");
  if (argument.find_first_not_of("0123456789") != std::string::npos) {
    name_ = DecodeUtf8(argument);
    description_ = "form named " + Quoted(name_);
    return;
  }
  const std::size_t zeros = std::min(argument.find_first_not_of('0'), argument.size());
  if (zeros == argument.size()) throw UsageError("--form counts forms from 1, got \"" + argument + '"');
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(argument.data() + zeros, argument.data() + argument.size(), number);
  // Too large to count: more blocks than any page can hold, so none matches.
  number_ = error == std::errc() ? number : std::numeric_limits<std::size_t>::max();
  description_ = "form " + argument;
}

std::optional<Options> ParseCommandLine(int argc, char** argv) {
  CLI::App app{"Reads the HTML forms of a page and prepares their submission."};
  app.set_version_flag("--version", std::string("pelmet ") + PELMET_VERSION);
  Options options;
  app.add_option("FILE", options.file,
                 "Page file to read (UTF-8, or UTF-16 after its byte-order mark), or - for standard input")
      ->required();
  app.add_flag("--json", options.json, "Print one JSON document describing every form block");
  std::string codePage = "65001";
  app.add_option("--codepage", codePage, "Code page of escaped characters: 1252 or 65001 (UTF-8)")
      ->type_name("1252|65001")
      ->capture_default_str();
  std::optional<std::string> form;
  CLI::Option* formOption = app.add_option(
      "--form", form, "Only this form block: its number (from 1) or its NAME; the fills apply to it")
      ->type_name("N|NAME");

  // The fill options bind no variable: their values are read from the parse,
  // in command-line order, so that later steps win over earlier ones.
  auto fillOption = [&](const char* name, const char* argument, const char* description) {
    const std::string help = description;
    return app.add_option(name, help)
        ->needs(formOption)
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

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& request) {  // --help, --version
    app.exit(request);
    return std::nullopt;
  } catch (const CLI::ParseError& error) {
    throw UsageError(UsageMessage(app, error));
  }
  options.codePage = &CodePageNamed(codePage);
  if (form) options.form.emplace(*form);
  options.fillSteps = FillStepsInOrder(app, kinds);
  return options;
}

}  // namespace pelmet::tool
