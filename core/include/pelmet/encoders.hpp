// Text to bytes as the WHATWG Encoding Standard's encoders write them, for
// every encoding of pelmet/charset_labels.hpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pelmet/charset_labels.hpp"
#include "pelmet/code_page.hpp"

namespace pelmet {

// The encoder of one run of text (a form's name or value, say). It keeps
// state between characters: ISO-2022-JP's shifts.
class Encoder {
 public:
  // Encodes in `charset`'s output encoding: UTF-8 for UTF-16BE, UTF-16LE and
  // replacement, as browsers send forms from pages in them.
  explicit Encoder(const Charset& charset) noexcept;

  // Appends the bytes of `codePoint` (a Unicode scalar value) and returns
  // true; or returns false when the encoding has none for it, having
  // appended at most ISO-2022-JP's return to ASCII. What stands in for it is
  // the caller's (a browser sends "&#N;" with N = ReportedAs(codePoint),
  // encoded by this same encoder).
  bool Encode(char32_t codePoint, std::string& out);

  // The character an error on `codePoint` reports: itself, but U+FFFD for
  // ISO-2022-JP's shift and escape characters.
  char32_t ReportedAs(char32_t codePoint) const noexcept;

  // Appends what returns the output to its initial state (ISO-2022-JP's
  // escape back to ASCII) at the end of the run.
  void Finish(std::string& out);

  // The output encoding's name ("utf-8" for UTF-16's).
  std::string_view EncodingName() const noexcept;

 private:
  const Charset* charset_;
  const std::array<char16_t, 256>* singleByteTable_;  // a single-byte encoding's, else null
  std::uint8_t iso2022JpState_ = 0;  // ISO-2022-JP's shift: ASCII, Roman or JIS X 0208
};

// A stateless encoding's encoder as a code page, for the URL encoder: each
// character on its own, no bytes for one the encoding cannot hold.
class EncoderCodePage final : public CodePage {
 public:
  explicit EncoderCodePage(const Charset& charset) noexcept : charset_(&charset) {}
  bool Encode(char32_t codePoint, std::string& bytes) const override;

 private:
  const Charset* charset_;
};

}  // namespace pelmet
