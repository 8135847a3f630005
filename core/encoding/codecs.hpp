// The standard's decoders and encoders, one family a file: single-byte and
// the Unicode ones (decoders.cpp, encoders.cpp), Japanese, Chinese, Korean.
//
// A decoder reads the whole of `bytes` (their end is the end of the input)
// and writes at `out`, which has room for one unit per byte: no decoder
// gives more (a pair of units comes from two bytes or more). It returns the
// position after what it wrote. An encoder appends the bytes of one scalar
// value and returns true, or returns false having appended nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "text/unicode.hpp"

namespace pelmet::codecs {

inline constexpr char16_t kReplacement = 0xFFFD;

inline bool IsAscii(unsigned byte) noexcept { return byte < 0x80; }
inline bool InRange(unsigned value, unsigned first, unsigned last) noexcept { return value >= first && value <= last; }
inline unsigned ByteAt(std::string_view bytes, std::size_t at) noexcept { return static_cast<unsigned char>(bytes[at]); }

// The index's code point for `pointer`, or 0 for none.
template <class CodePoint>
char32_t IndexCodePoint(std::span<const CodePoint> index, unsigned pointer) noexcept {
  return pointer < index.size() ? index[pointer] : 0;
}

inline void PutByte(std::string& out, unsigned byte) { out.push_back(static_cast<char>(byte)); }

// The character of a lead byte and the trail byte at `at`, which `lookup`
// gives (0 for none): written at `out`, the trail byte taken. Or an error:
// U+FFFD, the trail byte left to be read again where it is ASCII (it may
// start the next character), and for a lead byte at the end of the input.
template <class Lookup>
char16_t* PutPair(std::string_view bytes, std::size_t& at, char16_t* out, Lookup lookup) noexcept {
  if (at == bytes.size()) {
    *out++ = kReplacement;
    return out;
  }
  const unsigned trail = ByteAt(bytes, at);
  if (const char32_t codePoint = lookup(trail)) {
    ++at;
    return unicode::PutUtf16(out, codePoint);
  }
  *out++ = kReplacement;
  if (!IsAscii(trail)) ++at;
  return out;
}

// How the double-byte encodings lay their indexes out over lead and trail
// bytes: the pointer of a pair (whose bytes are in the encoding's ranges),
// and the pair of a pointer.
inline unsigned ShiftJisPairPointer(unsigned lead, unsigned trail) noexcept {
  return (lead - (lead < 0xA0 ? 0x81 : 0xC1)) * 188 + trail - (trail < 0x7F ? 0x40 : 0x41);
}
inline void PutShiftJisPair(std::string& out, unsigned pointer) {
  const unsigned lead = pointer / 188, trail = pointer % 188;
  PutByte(out, lead + (lead < 0x1F ? 0x81 : 0xC1));
  PutByte(out, trail + (trail < 0x3F ? 0x40 : 0x41));
}
inline unsigned GbkPairPointer(unsigned lead, unsigned trail) noexcept {
  return (lead - 0x81) * 190 + trail - (trail < 0x7F ? 0x40 : 0x41);
}
inline void PutGbkPair(std::string& out, unsigned pointer) {
  const unsigned trail = pointer % 190;
  PutByte(out, pointer / 190 + 0x81);
  PutByte(out, trail + (trail < 0x3F ? 0x40 : 0x41));
}
inline unsigned Big5PairPointer(unsigned lead, unsigned trail) noexcept {
  return (lead - 0x81) * 157 + trail - (trail < 0x7F ? 0x40 : 0x62);
}
inline void PutBig5Pair(std::string& out, unsigned pointer) {
  const unsigned trail = pointer % 157;
  PutByte(out, pointer / 157 + 0x81);
  PutByte(out, trail + (trail < 0x3F ? 0x40 : 0x62));
}
inline unsigned EucKrPairPointer(unsigned lead, unsigned trail) noexcept { return (lead - 0x81) * 190 + trail - 0x41; }
inline void PutEucKrPair(std::string& out, unsigned pointer) {
  PutByte(out, pointer / 190 + 0x81);
  PutByte(out, pointer % 190 + 0x41);
}

char16_t* DecodeShiftJis(std::string_view bytes, char16_t* out) noexcept;
char16_t* DecodeEucJp(std::string_view bytes, char16_t* out) noexcept;
char16_t* DecodeIso2022Jp(std::string_view bytes, char16_t* out) noexcept;
char16_t* DecodeGb18030(std::string_view bytes, char16_t* out) noexcept;
char16_t* DecodeBig5(std::string_view bytes, char16_t* out) noexcept;
char16_t* DecodeEucKr(std::string_view bytes, char16_t* out) noexcept;

bool EncodeShiftJis(char32_t codePoint, std::string& out);
bool EncodeEucJp(char32_t codePoint, std::string& out);
bool EncodeGb18030(char32_t codePoint, bool isGbk, std::string& out);
bool EncodeBig5(char32_t codePoint, std::string& out);
bool EncodeEucKr(char32_t codePoint, std::string& out);

// ISO-2022-JP's encoder keeps the state its output is in between characters.
enum class Iso2022JpState : std::uint8_t { Ascii, Roman, Jis0208 };
// May append an escape back to ASCII before returning false.
bool EncodeIso2022Jp(char32_t codePoint, Iso2022JpState& state, std::string& out);
void FinishIso2022Jp(Iso2022JpState& state, std::string& out);

}  // namespace pelmet::codecs
