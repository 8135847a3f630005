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
// The code page with this Windows number, or null when the core has none.
const CodePage* BuiltInCodePage(unsigned number);

}  // namespace pelmet
