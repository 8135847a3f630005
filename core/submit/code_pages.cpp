// UTF-8, the code page of every form the core escapes unless told otherwise.
// Apart from the other code pages (encoding/built_in_code_pages.cpp), so that
// a program that escapes in UTF-8 alone links no encoding tables.
#include "pelmet/code_page.hpp"
#include "text/unicode.hpp"

namespace pelmet {

namespace {

class Utf8CodePage final : public CodePage {
 public:
  bool Encode(char32_t c, std::string& bytes) const override {
    if (unicode::IsSurrogate(c) || c > 0x10FFFF) return false;  // no character
    unicode::AppendUtf8(bytes, c);
    return true;
  }
};

}  // namespace

const CodePage& Utf8() {
  static const Utf8CodePage instance;
  return instance;
}

}  // namespace pelmet
