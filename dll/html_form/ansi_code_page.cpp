#include "html_form/ansi_code_page.hpp"

#include <windows.h>

#include "platform/windows_code_page.hpp"

namespace pelmet::dll {

namespace {

// Escapes as Windows' conversion does in the code page the system has at
// the time, without best fit: a character it lacks is reported, not
// silently replaced by a look-alike.
class SystemCodePage final : public CodePage {
 public:
  bool Encode(char32_t codePoint, std::string& bytes) const override {
    return WindowsCodePage(GetACP()).Encode(codePoint, bytes);
  }
};

}  // namespace

const CodePage& AnsiCodePage() {
  static const SystemCodePage codePage;
  return codePage;
}

}  // namespace pelmet::dll
