#include "cli/command_line.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <limits>
#include <map>
#include <sstream>
#include <tuple>

#include "cli/help_text.hpp"
#include "cli/option_table.hpp"
#include "cli/web_address.hpp"
#include "io/utf8.hpp"
#include "output/readable_text.hpp"
#include "pelmet/encodings/code_pages.hpp"

namespace pelmet::tool {

namespace {

// NAME=VALUE (NAME=VARIABLE, NAME=PATH), split at the first "=".
FillStep NameAndValue(FillStep::Kind kind, const std::string& option, const std::string& argument) {
  const std::size_t equals = argument.find('=');
  if (equals == std::string::npos)
    throw UsageError(option + " needs " + std::string(OptionNamed(option).argument) + ", got " +
                     QuotedArgument(argument));
  return {kind, DecodeUtf8(argument.substr(0, equals)), DecodeUtf8(argument.substr(equals + 1))};
}

// The fill options as steps, in the order they stand on the command line.
// Those in `secrets` are noted in `toRead`: their value is still the name
// of where it comes from.
std::vector<FillStep> FillStepsInOrder(const CLI::App& app, const std::map<const CLI::Option*, FillStep::Kind>& kinds,
                                       const std::map<const CLI::Option*, SecretSource>& secrets,
                                       std::vector<SecretToRead>& toRead) {
  std::vector<FillStep> steps;
  std::map<const CLI::Option*, std::size_t> used;
  for (const CLI::Option* option : app.parse_order()) {
    const auto kind = kinds.find(option);
    if (kind == kinds.end()) continue;
    const std::string& argument = option->results().at(used[option]++);
    if (const auto secret = secrets.find(option); secret != secrets.end()) {
      FillStep step = NameAndValue(kind->second, option->get_name(), argument);
      step.secret = true;
      toRead.push_back({steps.size(), secret->second});
      steps.push_back(std::move(step));
    } else if (kind->second == FillStep::Kind::Set || kind->second == FillStep::Kind::Select ||
               kind->second == FillStep::Kind::Deselect)
      steps.push_back(NameAndValue(kind->second, option->get_name(), argument));
    else
      steps.push_back({kind->second, DecodeUtf8(argument), {}});
  }
  return steps;
}

// The numbers --codepage accepts, for its help and its error message.
std::string KnownCodePageNumbers() {
  std::string numbers;
  for (const encodings::CodePageInfo& info : encodings::KnownCodePages())
    numbers += (numbers.empty() ? "" : ", ") + std::to_string(info.number);
  return numbers;
}

unsigned CodePageNamed(const std::string& argument) {
  unsigned number = 0;
  const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), number);
  const auto known = encodings::KnownCodePages();
  const bool isKnown = std::any_of(known.begin(), known.end(),
                                   [&](const encodings::CodePageInfo& info) { return info.number == number; });
  if (error != std::errc() || end != argument.data() + argument.size() || !isKnown)
    throw UsageError("--codepage must be one of " + KnownCodePageNumbers() + ", got " + QuotedArgument(argument));
  return number;
}

const Charset* EncodingNamed(const std::string& label) {
  const Charset* charset = CharsetByLabel(label);
  if (!charset) throw UsageError("--encoding names no encoding known here: " + QuotedArgument(label));
  return charset;
}

// --timeout: seconds above 0, fractions too, at most a day.
std::chrono::milliseconds TimeoutOf(const std::string& argument) {
  constexpr double kMostSeconds = 86400;
  double seconds = 0;
  const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), seconds);
  if (error != std::errc() || end != argument.data() + argument.size() || !(seconds > 0) || seconds > kMostSeconds)
    throw UsageError("--timeout needs a number of seconds above 0 and at most 86400, got " + QuotedArgument(argument));
  return std::max(std::chrono::milliseconds(1), std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
}

// --user NAME:PASSWORD, or --user-env and --user-file with the password
// still to read, into `options`.
void TakeUser(const std::optional<std::string>& user, const std::optional<std::string>& userEnv,
              const std::optional<std::string>& userFile, Options& options) {
  const std::tuple<const std::optional<std::string>&, const char*, std::optional<SecretSource>> users[] = {
      {user, "--user", std::nullopt},
      {userEnv, "--user-env", SecretSource::Environment},
      {userFile, "--user-file", SecretSource::File}};
  for (const auto& [given, name, secret] : users) {
    if (!given) continue;
    if (options.user) throw UsageError("--user, --user-env and --user-file exclude each other");
    if (given->find(':') == std::string::npos || given->front() == ':')
      throw UsageError(std::string(name) + " needs " + std::string(OptionNamed(name).argument) + ", got " +
                       (secret ? QuotedArgument(*given) : std::string("a value without \":\"")));
    if (secret == SecretSource::File && given->ends_with(":-") && options.ReadsStandardInput())
      throw UsageError("standard input cannot be both a page and the --user-file password");
    options.user = *given;
    options.userSecret = secret;
  }
}

// CLI11 gives an option the values it needs whatever they look like: in
// "--check --form 1" the checkbox would be named "--form".
void RefuseOptionsTakenAsValues(const CLI::App& app) {
  for (const CLI::Option* option : app.get_options())
    if (!option->get_positional() && option->get_expected_min() > 0)
      for (const std::string& value : option->results())
        if (NamesAnOption(value))
          throw UsageError(option->get_name() + " needs " + std::string(OptionNamed(option->get_name()).argument) +
                           ", got the option " + Readable(DecodeUtf8(value)));
}

// One line for what CLI11 found wrong. Arguments CLI11 did not know come
// first: an unknown option is the likeliest cause of any error.
std::string UsageMessage(const CLI::App& app, const CLI::ParseError& error) {
  for (const std::string& extra : app.remaining())
    if (extra.size() > 1 && extra[0] == '-') return "unknown option " + Readable(DecodeUtf8(extra.substr(0, extra.find('='))));
  std::string message = error.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
    // "--form: 1 required TEXT missing", "--form: At Most 1 required but received 2"
    const std::string option = message.substr(0, message.find(':'));
    if (message.ends_with(" missing")) return option + " needs a value";
    if (message.find("At Most") != std::string::npos) return option + " may be given only once";
  }
  // CLI11 writes some messages on several lines, and quotes arguments as given.
  std::replace(message.begin(), message.end(), '\n', ' ');
  return Readable(DecodeUtf8(message));
}

}  // namespace

std::string QuotedArgument(const std::string& argument) { return Quoted(DecodeUtf8(argument)); }

FormChoice::FormChoice(const std::string& argument, bool nameOnly) {
  if (nameOnly) {  // --form-name: a name even when it is all digits, or empty
    name_ = DecodeUtf8(argument);
    description_ = "form named " + Quoted(name_);
    return;
  }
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

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app;
  // A single value given twice takes the last, as curl and git take it.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.set_help_flag(std::string(OptionNamed("--help").names));
  app.set_version_flag(std::string(OptionNamed("--version").names), std::string("pelmet ") + PELMET_VERSION);
  // Every option comes from the table, which --help and the completion
  // are made from too; the table's words are kept for the help.
  auto option = [&](std::string_view name, auto& variable) {
    const OptionEntry& entry = OptionNamed(name);
    return app.add_option(std::string(entry.names), variable)->type_name(std::string(entry.argument));
  };
  auto flag = [&](std::string_view name, bool& variable) {
    return app.add_flag(std::string(OptionNamed(name).names), variable);
  };
  // Options read from the parse in command-line order (the fills, --attach),
  // each taking one value every time it is given.
  auto repeated = [&](std::string_view name) {
    const OptionEntry& entry = OptionNamed(name);
    return app.add_option(std::string(entry.names))
        ->type_name(std::string(entry.argument))
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  };
  Options options;
  // Each FILE as written. CLI11's list positional would take "[a,b]" as
  // two names and "[2]" as the file "2"; one that expects more names than
  // any command line holds, without list syntax, takes every name as it is.
  option("FILE", options.files)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->expected(CLI::detail::expected_max_vector_size - 1, CLI::detail::expected_max_vector_size)
      ->allow_extra_args(false);
  option("--files-from", options.filesFrom);
  bool json = false, jsonLines = false, completion = false;
  flag("--json", json);
  flag("--jsonl", jsonLines);
  flag("--warc", options.warc);
  std::optional<std::string> codePage;
  option("--codepage", codePage);
  std::optional<std::string> encoding;
  option("--encoding", encoding);
  std::string rules = "browser";
  option("--rules", rules)->check(CLI::IsMember({"browser", "component"}));
  flag("--quiet", options.quiet);
  option("--press", options.press);
  CLI::Option* attachOption = repeated("--attach");
  CLI::Option* dataOption = repeated("--data");
  option("--action", options.action);
  flag("--query", options.queryOnly);
  std::optional<std::string> form;
  CLI::Option* formOption = option("--form", form);
  std::optional<std::string> formName;
  option("--form-name", formName)->excludes(formOption);

  // The fill options bind no variable: their values are read from the parse,
  // in command-line order, so that later steps win over earlier ones. Each
  // needs --form or --form-name, checked after the parse.
  CLI::Option* setEnv = repeated("--set-env");
  CLI::Option* setFile = repeated("--set-file");
  const std::map<const CLI::Option*, SecretSource> secrets = {{setEnv, SecretSource::Environment},
                                                              {setFile, SecretSource::File}};
  const std::map<const CLI::Option*, FillStep::Kind> kinds = {
      {repeated("--set"), FillStep::Kind::Set},
      {repeated("--check"), FillStep::Kind::Check},
      {repeated("--uncheck"), FillStep::Kind::Uncheck},
      {repeated("--select"), FillStep::Kind::Select},
      {repeated("--deselect"), FillStep::Kind::Deselect},
      {setEnv, FillStep::Kind::Set},
      {setFile, FillStep::Kind::Set},
  };

  // Sending the chosen form, and where pages come from and go.
  // Both need --form or --form-name, checked after the parse.
  flag("--submit", options.submit);
  flag("--curl", options.curl)->excludes("--submit");
  flag("--show-secrets", options.showSecrets);
  option("--cookie-jar", options.cookieJar);
  option("--base", options.base);
  option("--output", options.output);
  std::optional<std::string> timeout;
  option("--timeout", timeout);
  flag("--insecure", options.insecure);
  CLI::Option* headerOption = repeated("--header");
  std::optional<std::string> user, userEnv, userFile;
  option("--user", user);
  option("--user-env", userEnv);
  option("--user-file", userFile);
  option("--proxy", options.proxy);
  flag("--verbose", options.verbose);
  flag("--include", options.include);
  flag("--bash-completion", completion);
  for (const OptionEntry& entry : OptionTable())
    if (!app.get_option_no_throw(std::string(LongName(entry))))
      throw std::logic_error("the table's option " + std::string(LongName(entry)) + " is not read");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return {std::nullopt, HelpText()};
  } catch (const CLI::Success& request) {  // --version
    std::ostringstream printed;
    app.exit(request, printed, printed);
    return {std::nullopt, printed.str()};
  } catch (const CLI::ParseError& error) {
    throw UsageError(UsageMessage(app, error));
  }
  if (completion) return {std::nullopt, BashCompletion()};
  RefuseOptionsTakenAsValues(app);
  if (!form && !formName)
    for (const CLI::Option* option : app.parse_order())
      if (kinds.contains(option)) throw UsageError(option->get_name() + " requires --form");
  if (json && jsonLines) throw UsageError("--json and --jsonl exclude each other");
  if (options.files.empty() && !options.filesFrom)
    throw UsageError("no FILE given: name a page file, or - for standard input");
  if (options.filesFrom == "-" && std::find(options.files.begin(), options.files.end(), "-") != options.files.end())
    throw UsageError("standard input cannot be both a page and the --files-from list");
  if (options.warc) {
    if (json) throw UsageError("--warc writes JSON lines: --jsonl, not --json");
    for (const char* name : {"--form", "--form-name", "--submit", "--curl", "--output", "--base", "--attach"})
      if (app.count(name) > 0) throw UsageError(std::string("--warc describes every form of every record and takes no ") + name);
    jsonLines = true;
  }
  const bool several = options.SeveralPages();
  if (jsonLines)
    options.layout = OutputLayout::JsonLines;
  else if (json)
    options.layout = several ? OutputLayout::JsonEach : OutputLayout::Json;
  else
    options.layout = several ? OutputLayout::ReadableEach : OutputLayout::Readable;
  if (codePage) options.codePage = CodePageNamed(*codePage);
  if (timeout) options.timeout = TimeoutOf(*timeout);
  if (encoding) options.encoding = EncodingNamed(*encoding);
  if (form) options.form.emplace(*form);
  if (formName) options.form.emplace(*formName, true);
  options.rules = rules == "browser" ? Rules::Browser : Rules::Component;
  if (options.press && options.rules != Rules::Browser) throw UsageError("--press takes --rules browser");
  if (options.press && !options.form) throw UsageError("--press requires --form");
  if ((options.submit || options.curl) && !options.form)
    throw UsageError(std::string(options.submit ? "--submit" : "--curl") + " requires --form");
  if ((options.submit || options.curl || options.output) && options.SeveralPages())
    throw UsageError(std::string(options.submit ? "--submit" : options.curl ? "--curl" : "--output") +
                     " takes one page");
  if (options.curl && options.output) throw UsageError("--curl prints a command and sends nothing for --output to save");
  if (options.output && !options.submit && !IsWebAddress(options.files.front()))
    throw UsageError("--output saves what --submit or a page address fetches; a page file is there already");
  if (options.base && !IsWebAddress(*options.base)) throw UsageError("--base must be an http or https URL");
  for (const std::string& argument : setFile->results())
    if (argument.ends_with("=-") && options.ReadsStandardInput())
      throw UsageError("standard input cannot be both a page and a --set-file value");
  options.fillSteps = FillStepsInOrder(app, kinds, secrets, options.secretsToRead);
  for (const std::string& data : dataOption->results()) {
    const FillStep field = NameAndValue(FillStep::Kind::Set, "--data", data);
    options.extraFields.emplace_back(field.name, field.value);
  }
  for (const auto& [given, name] :
       {std::pair{!options.extraFields.empty(), "--data"}, std::pair{options.action.has_value(), "--action"},
        std::pair{options.queryOnly, "--query"}})
    if (given && !options.form) throw UsageError(std::string(name) + " requires --form");
  if (options.queryOnly && (options.Json() || options.submit || options.curl))
    throw UsageError("--query prints the query alone, without --json, --jsonl, --submit or --curl");
  for (const std::string& line : headerOption->results()) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || line.find_first_of("\r\n") != std::string::npos)
      throw UsageError("--header needs a line \"Name: value\", got " + QuotedArgument(line));
    options.headers.push_back(line);
  }
  TakeUser(user, userEnv, userFile, options);
  if (options.include && !options.output) throw UsageError("--include puts the headers before what --output saves");
  // A command that sends "***" would log in with the wrong password.
  if (options.curl && !options.showSecrets && (!options.secretsToRead.empty() || options.userSecret))
    throw UsageError("--curl would print --set-env, --set-file, --user-env and --user-file values as ***, and its "
                     "command would send that; --show-secrets prints them as they are");
  if (options.rules == Rules::Browser && options.codePage)
    throw UsageError("--codepage takes --rules component: a browser sends in the page's encoding");
  for (const std::string& attach : attachOption->results()) {
    const std::size_t equals = attach.find('=');
    if (equals == std::string::npos || equals == 0)
      throw UsageError("--attach needs NAME=PATH, got " + QuotedArgument(attach));
    options.attachments.emplace_back(attach.substr(0, equals), attach.substr(equals + 1));
  }
  if (!options.attachments.empty() && options.rules != Rules::Browser) throw UsageError("--attach takes --rules browser");
  if (!options.attachments.empty() && !options.form) throw UsageError("--attach requires --form");
  return {std::move(options), {}};
}

}  // namespace pelmet::tool
