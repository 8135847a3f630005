// Every code page the core escapes in, by number.
#include <memory>
#include <vector>

#include "encoding/windows_code_page.hpp"
#include "pelmet/code_page.hpp"
#include "pelmet/encoders.hpp"
#include "pelmet/page_encoding.hpp"

namespace pelmet {

namespace {

bool AnyCodePage(unsigned) { return true; }

// One code page for each encoding whose characters' bytes stand on their own
// and whose pages' queries go in its own code page (not UTF-16's or
// replacement's, which go in UTF-8), made once; null for the others.
std::vector<std::unique_ptr<const CodePage>> MakeCodePages() {
  std::vector<std::unique_ptr<const CodePage>> codePages;
  for (const Charset& charset : Charsets()) {
    std::unique_ptr<const CodePage> made;
    if (charset.Stateless() && charset.codec != Codec::Utf8 && QueryCodePage(charset, AnyCodePage) == charset.codePage) {
      if (charset.windowsAnsi)
        made = std::make_unique<WindowsCodePage>(charset);
      else
        made = std::make_unique<EncoderCodePage>(charset);
    }
    codePages.push_back(std::move(made));
  }
  return codePages;
}

}  // namespace

const CodePage* BuiltInCodePage(unsigned number) {
  if (number == 65001) return &Utf8();
  static const std::vector<std::unique_ptr<const CodePage>> codePages = MakeCodePages();
  const Charset* charset = CharsetByCodePage(number);
  return charset ? codePages[static_cast<std::size_t>(charset - Charsets().data())].get() : nullptr;
}

const CodePage& Windows1252() { return *BuiltInCodePage(1252); }

}  // namespace pelmet
