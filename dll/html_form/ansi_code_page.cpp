#include "html_form/ansi_code_page.hpp"

#include <windows.h>

#include "text/unicode.hpp"

namespace pelmet::server {

namespace {

class SystemCodePage final : public CodePage {
 public:
  bool Encode(char32_t codePoint, std::string& bytes) const override {
    const UINT codePage = GetACP();
    // UTF-8 accepts no best-fit flag; the core encodes it exactly the same way.
    if (codePage == CP_UTF8) return Utf8().Encode(codePoint, bytes);

    char16_t units[2];
    const int count = static_cast<int>(unicode::PutUtf16(units, codePoint) - units);
    char out[8];
    BOOL usedDefault = FALSE;
    // Without best fit a character the code page lacks is reported, not
    // silently replaced by a look-alike.
    const int written = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS,
                                            reinterpret_cast<const WCHAR*>(units), count, out,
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
