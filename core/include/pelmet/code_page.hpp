// The code page in which the URL encoder writes escaped characters.
#pragma once

#include <string>

namespace pelmet {

class CodePage {
 public:
  virtual ~CodePage() = default;
  // Appends the bytes that encode the code point (a Unicode scalar value,
  // never a surrogate). Returns false, appending nothing, when the code page
  // cannot represent it.
  virtual bool Encode(char32_t codePoint, std::string& bytes) const = 0;
};

// Windows-1252 exactly as Windows defines it, without best-fit mappings.
const CodePage& Windows1252();
// UTF-8 (code page 65001).
const CodePage& Utf8();
// The code page with this number (pelmet/charset_labels.hpp numbers them),
// or null when the core has none: the Windows ANSI code pages as Windows'
// own conversion writes them (WideCharToMultiByte without best fit), the
// other encodings whose characters' bytes stand on their own as the
// Encoding Standard's encoders write them, and UTF-8. Not UTF-16, whose
// pages send UTF-8, nor ISO-2022-JP.
const CodePage* BuiltInCodePage(unsigned number);

}  // namespace pelmet
