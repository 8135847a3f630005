/*
 * Replaces the value of each fill step listed in options.secretsToRead with text read from an
 * environment variable or a file. Until then the step's value holds the variable name or the path.
 * The list is emptied afterwards, so a second call reads nothing.
 */
#include "secret_values.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "utf8.hpp"

namespace pelmet::tool {

namespace {

std::string SecretValue(SecretSource source, const std::string& from) {
  if (source == SecretSource::Environment) {
    const char* value = std::getenv(from.c_str());
    // A missing variable is a usage error; a set but empty one gives an empty value.
    if (!value) throw UsageError("--set-env: the environment has no variable \"" + from + '"');
    return value;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(nullptr, std::fclose);
  std::FILE* in = stdin;
  if (from != "-") {
    opened.reset(std::fopen(from.c_str(), "rb"));
    if (!opened) throw UsageError("--set-file: cannot read " + from + ": " + std::strerror(errno));
    in = opened.get();
  }
  std::string value;
  char block[4096];
  while (const std::size_t got = std::fread(block, 1, sizeof block, in)) value.append(block, got);
  if (std::ferror(in)) throw UsageError("--set-file: cannot read " + from + ": " + std::strerror(errno));
  // Only one line end is dropped: "pw\r\n" gives "pw", "pw\n\n" gives "pw\n".
  if (value.ends_with("\r\n"))
    value.resize(value.size() - 2);
  else if (value.ends_with('\n'))
    value.pop_back();
  return value;
}

}  // namespace

void ReadSecretValues(Options& options) {
  for (const SecretToRead& secret : options.secretsToRead) {
    // at() throws std::out_of_range for a step index past the fill steps.
    FillStep& step = options.fillSteps.at(secret.step);
    step.value = DecodeUtf8(SecretValue(secret.source, EncodeUtf8(step.value)));
  }
  options.secretsToRead.clear();
}

}  // namespace pelmet::tool
