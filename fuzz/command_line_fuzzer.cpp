// The tool's command line on any arguments: the input split at NUL bytes is
// the argument list after the program's name. Reading it gives a run, the
// text of --help or --version, or a usage error of one line (the tool's
// status 2) without control characters; any other exception or a crash is a finding. A run must hold
// together as the tool relies on it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "cli/command_line.hpp"

namespace {

using namespace pelmet::tool;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "command line broken: %s\n", what);
  std::abort();
}

bool Contains(const std::vector<std::string>& arguments, const std::string& argument) {
  return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

void CheckRun(const Options& options, const std::vector<std::string>& arguments) {
  Require(!options.files.empty() || options.filesFrom, "a run has pages");
  for (const std::string& file : options.files) Require(Contains(arguments, file), "a FILE is an argument as given");
  Require(options.fillSteps.empty() || options.form, "fill steps only with a form");
  Require(!(options.submit && options.curl), "--submit and --curl exclude each other");
  Require((options.layout == OutputLayout::ReadableEach || options.layout == OutputLayout::JsonEach) ==
              (options.SeveralPages() && options.layout != OutputLayout::JsonLines),
          "the layout follows the number of pages");
  Require(!(options.submit || options.curl || options.output) || !options.SeveralPages(),
          "sending takes one page");
  for (const SecretToRead& secret : options.secretsToRead) {
    Require(secret.step < options.fillSteps.size(), "a secret names a fill step");
    Require(options.fillSteps[secret.step].secret, "a secret's step is marked secret");
  }
  std::size_t secrets = 0;
  for (const FillStep& step : options.fillSteps) secrets += step.secret;
  Require(secrets == options.secretsToRead.size(), "every secret step is to be read");
  if (options.encoding) Require(options.encoding->codePage != 0, "an encoding has a code page");
  Require(options.timeout.count() >= 1 && options.timeout.count() <= 86'400'000, "a timeout of up to a day");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments;
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    arguments.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  std::vector<const char*> argv{"pelmet"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  try {
    const CommandLine commandLine = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (commandLine.run)
      CheckRun(*commandLine.run, arguments);
    else
      Require(commandLine.printed.starts_with("pelmet ") || commandLine.printed.find("Usage:") != std::string::npos,
              "without a run, the help or the version is printed");
  } catch (const UsageError& error) {
    const std::string message = error.what();
    Require(!message.empty(), "a usage error says something");
    for (const char c : message) Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a usage error is one line of no controls");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "command line broken: %s escaped\n", error.what());
    std::abort();
  }
  return 0;
}
