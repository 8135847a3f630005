// Encoding: the choice of encoder, and the single-byte and Unicode ones.
#include "pelmet/encoders.hpp"

#include <algorithm>

#include "encoding/codecs.hpp"
#include "pelmet/decoders.hpp"
#include "text/unicode.hpp"

namespace pelmet {

namespace {

bool EncodeSingleByte(char32_t codePoint, const SingleByteTable& table, std::string& out) {
  // ASCII is written as itself without searching the table.
  if (codecs::IsAscii(codePoint)) {
    codecs::PutByte(out, codePoint);
    return true;
  }
  if (codePoint == codecs::kReplacement) return false;  // the table's mark for a byte it leaves undefined
  // The search starts at 0x80 because lower bytes were handled above. The byte written is the
  // slot's position, so for x-user-defined U+F780 is found at 0x80 and written as byte 0x80.
  const auto found = std::find(table.begin() + 0x80, table.end(), codePoint);
  if (found == table.end()) return false;
  codecs::PutByte(out, static_cast<unsigned>(found - table.begin()));
  return true;
}

// These charsets encode as UTF-8, both in Encode and in the name that EncodingName reports.
bool UsesUtf8(const Charset& charset) noexcept {
  return charset.codec == Codec::Utf8 || charset.codec == Codec::Utf16Le || charset.codec == Codec::Utf16Be ||
         charset.codec == Codec::Replacement;
}

}  // namespace

// singleByteTable_ is nullptr for codecs that have no table; it is only dereferenced in the
// SingleByte and XUserDefined cases of Encode.
Encoder::Encoder(const Charset& charset) noexcept : charset_(&charset), singleByteTable_(SingleByteTableOf(charset)) {}

bool Encoder::Encode(char32_t codePoint, std::string& out) {
  // Surrogates and values past U+10FFFF are refused for every codec before the dispatch.
  if (unicode::IsSurrogate(codePoint) || codePoint > 0x10FFFF) return false;  // no character
  switch (charset_->codec) {
    case Codec::Utf8:
    case Codec::Utf16Le:
    case Codec::Utf16Be:
    case Codec::Replacement: unicode::AppendUtf8(out, codePoint); return true;
    case Codec::SingleByte:
    case Codec::XUserDefined: return EncodeSingleByte(codePoint, *singleByteTable_, out);
    case Codec::Gbk: return codecs::EncodeGb18030(codePoint, true, out);
    case Codec::Gb18030: return codecs::EncodeGb18030(codePoint, false, out);
    case Codec::Big5: return codecs::EncodeBig5(codePoint, out);
    case Codec::EucJp: return codecs::EncodeEucJp(codePoint, out);
    case Codec::ShiftJis: return codecs::EncodeShiftJis(codePoint, out);
    case Codec::EucKr: return codecs::EncodeEucKr(codePoint, out);
    case Codec::Iso2022Jp: {
      // The ISO-2022-JP state lives in a byte-sized member and goes through the enum and back on
      // each call, so it carries over from one character to the next and into Finish.
      auto state = static_cast<codecs::Iso2022JpState>(iso2022JpState_);
      const bool encoded = codecs::EncodeIso2022Jp(codePoint, state, out);
      iso2022JpState_ = static_cast<std::uint8_t>(state);
      return encoded;
    }
  }
  return false;
}

// EncodeIso2022Jp never encodes these three: outside Jis0208 it refuses them at once, and in
// Jis0208 it first escapes to ASCII and then refuses them.
char32_t Encoder::ReportedAs(char32_t codePoint) const noexcept {
  const bool shiftOrEscape = codePoint == 0x0E || codePoint == 0x0F || codePoint == 0x1B;
  return charset_->codec == Codec::Iso2022Jp && shiftOrEscape ? codecs::kReplacement : codePoint;
}

void Encoder::Finish(std::string& out) {
  // Only ISO-2022-JP has a state to close; every other codec appends nothing here.
  if (charset_->codec != Codec::Iso2022Jp) return;
  auto state = static_cast<codecs::Iso2022JpState>(iso2022JpState_);
  codecs::FinishIso2022Jp(state, out);
  iso2022JpState_ = static_cast<std::uint8_t>(state);
}

std::string_view Encoder::EncodingName() const noexcept { return UsesUtf8(*charset_) ? "utf-8" : charset_->name; }

// Each call builds its own Encoder, so no ISO-2022-JP state passes from one call to the next.
bool EncoderCodePage::Encode(char32_t codePoint, std::string& bytes) const {
  Encoder encoder(*charset_);
  return encoder.Encode(codePoint, bytes);
}

}  // namespace pelmet
