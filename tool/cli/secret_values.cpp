#include "cli/secret_values.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "io/utf8.hpp"
#include "output/readable_text.hpp"

namespace pelmet::tool {

namespace {

// Taken at once, before anything else can change errno.
UsageError CannotRead(const char* option, const std::string& from) {
  const int error = errno;
  return UsageError(std::string(option) + ": cannot read " + Readable(DecodeUtf8(from)) + ": " + std::strerror(error));
}

// `options`: the names of the options reading from the environment and
// from a file, for messages.
std::string SecretValue(SecretSource source, const std::string& from, const char* const (&options)[2]) {
  if (source == SecretSource::Environment) {
    const char* value = std::getenv(from.c_str());
    if (!value) throw UsageError(std::string(options[0]) + ": the environment has no variable " + QuotedArgument(from));
    return value;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(nullptr, std::fclose);
  std::FILE* in = stdin;
  if (from != "-") {
    opened.reset(std::fopen(from.c_str(), "rb"));
    if (!opened) throw CannotRead(options[1], from);
    in = opened.get();
  }
  std::string value;
  char block[4096];
  while (const std::size_t got = std::fread(block, 1, sizeof block, in)) value.append(block, got);
  if (std::ferror(in)) throw CannotRead(options[1], from);
  if (value.ends_with("\r\n"))
    value.resize(value.size() - 2);
  else if (value.ends_with('\n'))
    value.pop_back();
  return value;
}

}  // namespace

void ReadSecretValues(Options& options) {
  for (const SecretToRead& secret : options.secretsToRead) {
    FillStep& step = options.fillSteps.at(secret.step);
    step.value = DecodeUtf8(SecretValue(secret.source, EncodeUtf8(step.value), {"--set-env", "--set-file"}));
  }
  options.secretsToRead.clear();
  if (options.userSecret) {
    std::string& user = *options.user;
    const std::size_t colon = user.find(':');
    user = user.substr(0, colon + 1) + SecretValue(*options.userSecret, user.substr(colon + 1),
                                                   {"--user-env", "--user-file"});
    options.userSecret.reset();
  }
}

}  // namespace pelmet::tool
