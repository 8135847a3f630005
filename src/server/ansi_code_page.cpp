#include "ansi_code_page.hpp"

#include <windows.h>

namespace pelmet::server {

namespace {

class SystemCodePage final : public CodePage {
 public:
  bool Encode(char32_t codePoint, std::string& bytes) const override {
    const UINT codePage = GetACP();
    // UTF-8 accepts no best-fit flag; the core encodes it exactly the same way.
    if (codePage == CP_UTF8) return Utf8().Encode(codePoint, bytes);

    WCHAR units[2];
    int count = 1;
    if (codePoint > 0xFFFF) {
      const char32_t v = codePoint - 0x10000;
      units[0] = static_cast<WCHAR>(0xD800 + (v >> 10));
      units[1] = static_cast<WCHAR>(0xDC00 + (v & 0x3FF));
      count = 2;
    } else {
      units[0] = static_cast<WCHAR>(codePoint);
    }
    char out[8];
    BOOL usedDefault = FALSE;
    // Without best fit a character the code page lacks is reported, not
    // silently replaced by a look-alike.
    const int written = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, units, count, out,
                                            sizeof out, nullptr, &usedDefault);
    if (written <= 0 || usedDefault) return false;
    bytes.append(out, static_cast<std::size_t>(written));
    return true;
  }
};

}  // namespace

const CodePage& AnsiCodePage() {
  static const SystemCodePage codePage;
  return codePage;
}

}  // namespace pelmet::server
