// Decoding: the choice of decoder, and the single-byte and Unicode ones.
#include "pelmet/decoders.hpp"

#include <algorithm>

#include "encoding/codecs.hpp"
#include "encoding/tables/indexes.hpp"
#include "text/resize_and_overwrite.hpp"
#include "text/utf16_decoding.hpp"
#include "text/utf8_decoding.hpp"

namespace pelmet {

namespace {

// x-user-defined: ASCII, and each byte from 0x80 the private-use character
// U+F780 + (byte - 0x80).
constexpr SingleByteTable kXUserDefined = [] {
  // The table is filled at compile time: byte 0x41 stays U+0041, byte 0x80 becomes U+F780 and byte
  // 0xFF becomes U+F7FF, so every one of the 256 slots holds a character.
  SingleByteTable table{};
  for (unsigned byte = 0; byte < 256; ++byte) table[byte] = static_cast<char16_t>(byte < 0x80 ? byte : 0xF780 + byte - 0x80);
  return table;
}();

char16_t* DecodeSingleByte(std::string_view bytes, const SingleByteTable& table, char16_t* out) noexcept {
  // Each byte gives exactly one unit and there is no error path, because the table covers all 256
  // byte values.
  for (const char byte : bytes) *out++ = table[static_cast<unsigned char>(byte)];
  return out;
}

char16_t* DecodeUtf8(std::string_view bytes, char16_t* out) noexcept {
  std::size_t i = 0;
  // DecodePiece writes at `out` and returns a count, which is added to `out` to give the end
  // position that the other decoders also return.
  return out + unicode::DecodePiece(bytes, i, bytes.size(), out);
}

// Every decoder that writes at most one unit per byte.
char16_t* DecodeInto(const Charset& charset, std::string_view bytes, char16_t* out) noexcept {
  // Gbk and Gb18030 share one decoder. UTF-16 and replacement write nothing here, because Decode
  // handles them before it ever calls this.
  switch (charset.codec) {
    case Codec::Utf8: return DecodeUtf8(bytes, out);
    case Codec::SingleByte:
    case Codec::XUserDefined: return DecodeSingleByte(bytes, *SingleByteTableOf(charset), out);
    case Codec::Gbk:
    case Codec::Gb18030: return codecs::DecodeGb18030(bytes, out);
    case Codec::Big5: return codecs::DecodeBig5(bytes, out);
    case Codec::EucJp: return codecs::DecodeEucJp(bytes, out);
    case Codec::Iso2022Jp: return codecs::DecodeIso2022Jp(bytes, out);
    case Codec::ShiftJis: return codecs::DecodeShiftJis(bytes, out);
    case Codec::EucKr: return codecs::DecodeEucKr(bytes, out);
    case Codec::Utf16Le:
    case Codec::Utf16Be:
    case Codec::Replacement: break;
  }
  return out;
}

}  // namespace

// The x-user-defined table is the one built above. For any other single-byte charset, the indexes
// are searched by name on each call, and the result is nullptr for other codecs or for a name with
// no index.
const SingleByteTable* SingleByteTableOf(const Charset& charset) noexcept {
  if (charset.codec == Codec::XUserDefined) return &kXUserDefined;
  if (charset.codec != Codec::SingleByte) return nullptr;
  const auto indexes = encoding_tables::SingleByteIndexes();
  const auto found = std::find_if(indexes.begin(), indexes.end(),
                                  [&](const encoding_tables::SingleByteIndex& index) { return index.name == charset.name; });
  return found == indexes.end() ? nullptr : &found->characters;
}

Text Decode(const Charset& charset, std::string_view bytes) {
  Text text;
  switch (charset.codec) {
    case Codec::Utf16Le:
    case Codec::Utf16Be: {
      // A two-byte pair gives at most one unit, so 7 bytes reserve 4 units: one per pair and one
      // more.
      text.reserve(bytes.size() / 2 + 1);
      unicode::Utf16Decoder decoder(charset.codec == Codec::Utf16Le ? unicode::ByteOrder::LittleEndian
                                                                     : unicode::ByteOrder::BigEndian);
      decoder.Append(bytes, text);
      // This is called once, after all the bytes have been appended, so whatever the decoder still
      // holds at the end of the input can reach `text`.
      decoder.Finish(text);
      return text;
    }
    case Codec::Replacement:
      // The whole input is one error: a page in it has nothing to read.
      if (!bytes.empty()) text.push_back(codecs::kReplacement);
      return text;
    default:
      // The buffer is sized to one unit per byte, which is the most any decoder in DecodeInto
      // writes. The lambda returns the count actually written, so 4 Shift_JIS bytes forming two
      // pairs leave a text of 2 units.
      ResizeAndOverwrite(text, bytes.size(), [&](char16_t* out) {
        return static_cast<std::size_t>(DecodeInto(charset, bytes, out) - out);
      });
      return text;
  }
}

}  // namespace pelmet
