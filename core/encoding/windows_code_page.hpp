// A Windows ANSI code page as Windows' own conversion writes it
// (WideCharToMultiByte without best fit): the standard's encoder, but where
// Windows' table departs from the standard's.
#pragma once

#include "pelmet/charset_labels.hpp"
#include "pelmet/code_page.hpp"
#include "pelmet/encoders.hpp"

namespace pelmet {

class WindowsCodePage final : public CodePage {
 public:
  explicit WindowsCodePage(const Charset& charset) noexcept : charset_(&charset), standard_(charset) {}
  bool Encode(char32_t codePoint, std::string& bytes) const override;

 private:
  const Charset* charset_;
  EncoderCodePage standard_;
};

}  // namespace pelmet
