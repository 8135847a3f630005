// Any Windows code page, through the platform's conversions: escaping a
// form's values (in the system's ANSI code page for HTMLForm, in any for the
// web client), and decoding the pages the web client fetches.
#pragma once

#include <string>

#include "pelmet/code_page.hpp"
#include "pelmet/text.hpp"

namespace pelmet::dll {

class WindowsCodePage final : public CodePage {
 public:
  explicit WindowsCodePage(unsigned number) noexcept : number_(number) {}
  unsigned Number() const noexcept { return number_; }
  bool Encode(char32_t codePoint, std::string& bytes) const override;

 private:
  unsigned number_;
};

// True when the platform can convert text to and from this code page.
bool IsCodePageAvailable(unsigned number) noexcept;

// Text in this code page's bytes; a character it lacks becomes "?".
std::string EncodeText(TextView text, const CodePage& codePage);

// Bytes of this code page as text; invalid bytes become U+FFFD. Code pages
// 1200 and 1201 are UTF-16 little and big endian.
Text DecodeBytes(std::string_view bytes, unsigned codePage);

}  // namespace pelmet::dll
