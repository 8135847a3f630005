#include "pelmet/encodings/code_pages.hpp"

#include <vector>

#include "pelmet/charset_labels.hpp"

namespace pelmet::encodings {

// The list alone, apart from the converters behind it, so that checking a
// code page's number needs no conversion tables: every encoding of the
// core's table whose characters' bytes stand on their own, but UTF-16,
// whose pages send their queries in UTF-8.
std::span<const CodePageInfo> KnownCodePages() noexcept {
  static const std::vector<CodePageInfo> known = [] {
    std::vector<CodePageInfo> infos;
    for (const Charset& charset : Charsets())
      if (charset.stateless && charset.codePage != 1200 && charset.codePage != 1201)
        infos.push_back({charset.codePage, charset.name, charset.windowsAnsi});
    return infos;
  }();
  return known;
}

}  // namespace pelmet::encodings
