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
UsageError CannotRead(const std::string& from) {
  const int error = errno;
  return UsageError("--set-file: cannot read " + Readable(DecodeUtf8(from)) + ": " + std::strerror(error));
}

std::string SecretValue(SecretSource source, const std::string& from) {
  if (source == SecretSource::Environment) {
    const char* value = std::getenv(from.c_str());
    if (!value) throw UsageError("--set-env: the environment has no variable " + QuotedArgument(from));
    return value;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(nullptr, std::fclose);
  std::FILE* in = stdin;
  if (from != "-") {
    opened.reset(std::fopen(from.c_str(), "rb"));
    if (!opened) throw CannotRead(from);
    in = opened.get();
  }
  std::string value;
  char block[4096];
  while (const std::size_t got = std::fread(block, 1, sizeof block, in)) value.append(block, got);
  if (std::ferror(in)) throw CannotRead(from);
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
    step.value = DecodeUtf8(SecretValue(secret.source, EncodeUtf8(step.value)));
  }
  options.secretsToRead.clear();
}

}  // namespace pelmet::tool
