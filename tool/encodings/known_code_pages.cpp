#include "pelmet/encodings/code_pages.hpp"

#include <vector>

#include "pelmet/charset_labels.hpp"
#include "pelmet/page_encoding.hpp"

namespace pelmet::encodings {

namespace {

bool AnyCodePage(unsigned) { return true; }

}  // namespace

// The list alone, apart from the converters behind it, so that checking a
// code page's number needs no conversion tables: every encoding of the
// core's table whose characters' bytes stand on their own and whose pages'
// queries go in its own code page (the core's rule: not UTF-16's).
std::span<const CodePageInfo> KnownCodePages() noexcept {
  static const std::vector<CodePageInfo> known = [] {
    std::vector<CodePageInfo> infos;
    for (const Charset& charset : Charsets())
      if (charset.Stateless() && QueryCodePage(charset, AnyCodePage) == charset.codePage)
        infos.push_back({charset.codePage, charset.name, charset.windowsAnsi});
    return infos;
  }();
  return known;
}

}  // namespace pelmet::encodings
