// Every code page a query can be escaped in: the Windows ANSI code pages,
// UTF-8 and the code pages of the single-state encodings pages declare.
#pragma once

#include <span>
#include <string_view>

#include "pelmet/code_page.hpp"

namespace pelmet::encodings {

struct CodePageInfo {
  unsigned number;          // the Windows number (28592), or the one given to it where Windows has none
  std::string_view name;    // the encoding's name as pages label it ("iso-8859-2")
  bool windowsAnsi;         // a Windows system's ANSI code page: Windows' own conversion decides
};

// Every code page known here, in ascending order of number.
std::span<const CodePageInfo> KnownCodePages() noexcept;

// The code page with this number, or null. 1252 and 65001 are the core's
// own. The other Windows ANSI code pages escape as Windows'
// WideCharToMultiByte does with WC_NO_BEST_FIT_CHARS: no best-fit or
// fallback mapping, a character without a round-trip mapping has no bytes.
// The rest escape as the standard's encoders (pelmet/encoders.hpp) write.
const CodePage* CodePageByNumber(unsigned number);

}  // namespace pelmet::encodings
