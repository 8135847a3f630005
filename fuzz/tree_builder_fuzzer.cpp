// The tree builder on any input (bytes read as UTF-8, malformed ones as
// U+FFFD):
// - it ends, with a well-formed tree: every node reached once from the
//   document or a template's contents, links agreeing both ways, parserForm
//   only on form-associated elements and only pointing at a form element;
// - keeping only form text gives the same elements, with the text under
//   option and textarea elements only, as keeping everything and dropping
//   the rest;
// - or it refuses a tree of more nodes than the page has characters.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "browser/document.hpp"
#include "tree_dump.hpp"
#include "tree_invariants.hpp"

namespace {

using namespace pelmet;

void Require(bool holds, const std::string& what, std::size_t size) {
  if (holds) return;
  std::fprintf(stderr, "tree builder broken: %s\n  input of %zu bytes\n", what.c_str(), size);
  std::abort();
}

std::optional<browser::Document> Parse(TextView page, browser::Keep keep) {
  try {
    return browser::ParseDocument(page, keep);
  } catch (const browser::DocumentTooLarge&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text page = testing::Utf16(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto formText = Parse(page, browser::Keep::FormText);
  if (formText) {
    const std::string broken = testing::BrokenTreeRule(*formText, browser::Keep::FormText);
    Require(broken.empty(), "keeping form text: " + broken, size);
  }
  const auto everything = Parse(page, browser::Keep::Everything);
  if (everything) {
    const std::string broken = testing::BrokenTreeRule(*everything, browser::Keep::Everything);
    Require(broken.empty(), "keeping everything: " + broken, size);
    // Keeping everything makes more nodes, so it refuses no page the other takes.
    Require(formText.has_value(), "only keeping form text refused the page", size);
    Require(testing::DumpTree(*formText) == testing::DumpTree(*everything, /*formText=*/true),
            "keeping form text gives another tree", size);
  }
  return 0;
}
