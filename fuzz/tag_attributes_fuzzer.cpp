// The tag attribute scanner on any name, tag text and default, checked
// against the plain reference model.
//
// Input: the attribute name on the first line (its letters, upper-cased;
// "NAME" when it has none), the default on the second, the tag text after.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_input.hpp"
#include "reference_model.hpp"
#include "scan/tag_attributes.hpp"

namespace {

using namespace pelmet;

// The next line of the input, without its line feed; moves `at` past it.
std::string_view TakeLine(const std::uint8_t* data, std::size_t size, std::size_t& at) {
  const std::size_t begin = at;
  while (at < size && data[at] != '\n') ++at;
  const std::string_view line(reinterpret_cast<const char*>(data) + begin, at - begin);
  if (at < size) ++at;
  return line;
}

std::string UpperLetters(std::string_view line) {
  std::string name;
  for (char c : line) {
    if (c >= 'a' && c <= 'z') name += static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') name += c;
  }
  return name.empty() ? "NAME" : name;
}

void Check(bool same, const char* what) {
  if (same) return;
  std::fprintf(stderr, "The tag attribute scanner differs from the reference model: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  const std::string name = UpperLetters(TakeLine(data, size, at));
  const std::string_view defaultLine = TakeLine(data, size, at);
  const Text fallback = fuzz::TextFromBytes(reinterpret_cast<const std::uint8_t*>(defaultLine.data()),
                                            defaultLine.size());
  const Text tag = fuzz::TextFromBytes(data + at, size - at);
  const Text modelName(name.begin(), name.end());

  Check(Text(scan::GetTagValue(name, tag)) == reference::GetTagValue(modelName, tag),
        "GetTagValue without a default");
  Check(Text(scan::GetTagValue(name, tag, fallback)) == reference::GetTagValue(modelName, tag, fallback),
        "GetTagValue with a default");
  Check(scan::HasTagFlag(name, tag) == reference::HasTagFlag(modelName, tag), "HasTagFlag");
  return 0;
}
