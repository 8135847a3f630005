// Every decoder and encoder of the core on any bytes: a decoder writes no
// more units than it has room for (the sanitizers watch the buffer) and no
// lone surrogate; what an encoder writes of the text, with "&#N;" for a
// character it has no bytes for (as browsers send forms), reads back as that
// same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pelmet/decoders.hpp"
#include "pelmet/encoders.hpp"
#include "text/unicode.hpp"

namespace {

using namespace pelmet;

void Require(bool holds, const Charset& charset, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "%.*s broken: %s\n", static_cast<int>(charset.name.size()), charset.name.data(), what);
  std::abort();
}

// Characters an encoder writes as bytes that read back as another: the
// private-use characters gb18030 writes as GB18030-2005 did, and halfwidth
// katakana, which ISO-2022-JP writes as fullwidth.
bool ReadsBackAsAnother(const Charset& charset, char32_t c) {
  if (charset.codec == Codec::Gb18030 || charset.codec == Codec::Gbk)
    return (c >= 0xE78D && c <= 0xE796) || (c >= 0xE81E && c <= 0xE864);
  return charset.codec == Codec::Iso2022Jp && c >= 0xFF61 && c <= 0xFF9F;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const Charset& charset : Charsets()) {
    const Text text = Decode(charset, bytes);
    const bool utf16 = charset.codec == Codec::Utf16Le || charset.codec == Codec::Utf16Be;
    Require(text.size() <= (utf16 ? size / 2 + 1 : size), charset, "more units than bytes");
    Encoder encoder(charset);
    std::string written;
    Text kept;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char32_t c = text[i];
      if (unicode::IsHighSurrogate(text[i])) {
        Require(i + 1 < text.size() && unicode::IsLowSurrogate(text[i + 1]), charset, "a high surrogate alone");
        c = unicode::CombineSurrogates(text[i], text[i + 1]);
        ++i;
      } else {
        Require(!unicode::IsLowSurrogate(text[i]), charset, "a low surrogate alone");
      }
      if (ReadsBackAsAnother(charset, c)) continue;
      if (encoder.Encode(c, written)) {
        unicode::AppendUtf16(kept, c);
        continue;
      }
      for (const char ascii : "&#" + std::to_string(encoder.ReportedAs(c)) + ";") {
        Require(encoder.Encode(static_cast<unsigned char>(ascii), written), charset, "ASCII has no bytes");
        kept.push_back(static_cast<unsigned char>(ascii));
      }
    }
    encoder.Finish(written);
    const Charset* output = CharsetByLabel(encoder.EncodingName());
    Require(output && Decode(*output, written) == kept, charset, "what was written reads back otherwise");
  }
  return 0;
}
