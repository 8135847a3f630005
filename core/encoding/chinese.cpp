// gb18030 and GBK over index gb18030 and its ranges, and Big5 over index
// Big5 (with the Hong Kong additions, which are read but never written).
#include <algorithm>
#include <iterator>
#include <optional>

#include "encoding/codecs.hpp"
#include "encoding/index_pointers.hpp"
#include "encoding/tables/indexes.hpp"

namespace pelmet::codecs {

using encoding_tables::Gb18030Range;

namespace {

// The code point of a four-byte sequence's pointer, or 0 for none.
char32_t Gb18030RangesCodePoint(unsigned pointer) noexcept {
  if ((pointer > 39419 && pointer < 189000) || pointer > 1237575) return 0;
  if (pointer == 7457) return 0xE7C7;
  const auto ranges = encoding_tables::Gb18030Ranges();
  const auto after = std::upper_bound(ranges.begin(), ranges.end(), pointer,
                                      [](unsigned p, const Gb18030Range& range) { return p < range.pointer; });
  const Gb18030Range& range = *(after - 1);  // the first range starts at pointer 0
  return range.codePoint + pointer - range.pointer;
}

unsigned Gb18030RangesPointer(char32_t codePoint) noexcept {
  if (codePoint == 0xE7C7) return 7457;
  const auto ranges = encoding_tables::Gb18030Ranges();
  const auto after = std::upper_bound(ranges.begin(), ranges.end(), codePoint,
                                      [](char32_t c, const Gb18030Range& range) { return c < range.codePoint; });
  const Gb18030Range& range = *(after - 1);  // the first range starts at U+0080
  return range.pointer + codePoint - range.codePoint;
}

// The private-use characters GB18030-2005 had where the index now has
// characters of their own: written as before, read as the index says.
struct PrivateUse {
  char16_t codePoint;
  unsigned char lead, trail;
};
constexpr PrivateUse kGb18030PrivateUse[] = {
    {0xE78D, 0xA6, 0xD9}, {0xE78E, 0xA6, 0xDA}, {0xE78F, 0xA6, 0xDB}, {0xE790, 0xA6, 0xDC}, {0xE791, 0xA6, 0xDD},
    {0xE792, 0xA6, 0xDE}, {0xE793, 0xA6, 0xDF}, {0xE794, 0xA6, 0xEC}, {0xE795, 0xA6, 0xED}, {0xE796, 0xA6, 0xF3},
    {0xE81E, 0xFE, 0x59}, {0xE826, 0xFE, 0x61}, {0xE82B, 0xFE, 0x66}, {0xE82C, 0xFE, 0x67}, {0xE832, 0xFE, 0x6D},
    {0xE843, 0xFE, 0x7E}, {0xE854, 0xFE, 0x90}, {0xE864, 0xFE, 0xA0},
};

bool IsGb18030Digit(unsigned byte) noexcept { return InRange(byte, 0x30, 0x39); }

}  // namespace

char16_t* DecodeGb18030(std::string_view bytes, char16_t* out) noexcept {
  const auto index = encoding_tables::Gb18030Index();
  const std::size_t size = bytes.size();
  for (std::size_t i = 0; i < size;) {
    const unsigned first = ByteAt(bytes, i++);
    if (IsAscii(first)) {
      *out++ = static_cast<char16_t>(first);
    } else if (first == 0x80) {
      *out++ = 0x20AC;
    } else if (first == 0xFF) {
      *out++ = kReplacement;
    } else if (i < size && IsGb18030Digit(ByteAt(bytes, i))) {
      // Four bytes: lead, digit, lead, digit. An error reads the bytes after
      // the first again.
      const unsigned second = ByteAt(bytes, i);
      char32_t codePoint = 0;
      if (i + 1 < size && InRange(ByteAt(bytes, i + 1), 0x81, 0xFE) && i + 2 < size &&
          IsGb18030Digit(ByteAt(bytes, i + 2))) {
        const unsigned third = ByteAt(bytes, i + 1), fourth = ByteAt(bytes, i + 2);
        codePoint = Gb18030RangesCodePoint(((first - 0x81) * 10 * 126 * 10) + ((second - 0x30) * 10 * 126) +
                                           ((third - 0x81) * 10) + fourth - 0x30);
        i += 3;  // a whole sequence, whether or not it has a code point
        if (codePoint)
          out = unicode::PutUtf16(out, codePoint);
        else
          *out++ = kReplacement;
      } else if (i + 2 >= size && (i + 1 == size || InRange(ByteAt(bytes, i + 1), 0x81, 0xFE))) {
        // The input ends inside the sequence: one error for all of it.
        *out++ = kReplacement;
        i = size;
      } else {
        *out++ = kReplacement;
      }
    } else {
      out = PutPair(bytes, i, out, [&](unsigned trail) -> char32_t {
        if (!InRange(trail, 0x40, 0x7E) && !InRange(trail, 0x80, 0xFE)) return 0;
        return IndexCodePoint(index, GbkPairPointer(first, trail));
      });
    }
  }
  return out;
}

bool EncodeGb18030(char32_t codePoint, bool isGbk, std::string& out) {
  if (IsAscii(codePoint)) {
    PutByte(out, codePoint);
    return true;
  }
  // The index reads 0xA3 0xA0 as U+3000, which has bytes of its own.
  if (codePoint == 0xE5E5) return false;
  if (isGbk && codePoint == 0x20AC) {
    PutByte(out, 0x80);
    return true;
  }
  const auto privateUse = std::find_if(std::begin(kGb18030PrivateUse), std::end(kGb18030PrivateUse),
                                       [&](const PrivateUse& entry) { return entry.codePoint == codePoint; });
  if (privateUse != std::end(kGb18030PrivateUse)) {
    PutByte(out, privateUse->lead);
    PutByte(out, privateUse->trail);
    return true;
  }
  if (const auto pointer = Gb18030Pointer(codePoint)) {
    PutGbkPair(out, *pointer);
    return true;
  }
  if (isGbk) return false;
  unsigned pointer = Gb18030RangesPointer(codePoint);
  PutByte(out, pointer / (10 * 126 * 10) + 0x81);
  pointer %= 10 * 126 * 10;
  PutByte(out, pointer / (10 * 126) + 0x30);
  pointer %= 10 * 126;
  PutByte(out, pointer / 10 + 0x81);
  PutByte(out, pointer % 10 + 0x30);
  return true;
}

char16_t* DecodeBig5(std::string_view bytes, char16_t* out) noexcept {
  const auto index = encoding_tables::Big5Index();
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned lead = ByteAt(bytes, i++);
    if (IsAscii(lead)) {
      *out++ = static_cast<char16_t>(lead);
      continue;
    }
    if (!InRange(lead, 0x81, 0xFE)) {
      *out++ = kReplacement;
      continue;
    }
    auto pointerOf = [lead](unsigned trail) -> std::optional<unsigned> {
      if (!InRange(trail, 0x40, 0x7E) && !InRange(trail, 0xA1, 0xFE)) return std::nullopt;
      return Big5PairPointer(lead, trail);
    };
    // Four pointers (lead byte 0x88) are a letter and a combining mark each:
    // two characters.
    if (lead == 0x88 && i < bytes.size()) {
      const unsigned pair = pointerOf(ByteAt(bytes, i)).value_or(0);
      if (pair == 1133 || pair == 1135 || pair == 1164 || pair == 1166) {
        *out++ = pair < 1164 ? 0x00CA : 0x00EA;
        *out++ = pair == 1133 || pair == 1164 ? 0x0304 : 0x030C;
        ++i;
        continue;
      }
    }
    out = PutPair(bytes, i, out, [&](unsigned trail) -> char32_t {
      const auto pointer = pointerOf(trail);
      return pointer ? IndexCodePoint(index, *pointer) : 0;
    });
  }
  return out;
}

bool EncodeBig5(char32_t codePoint, std::string& out) {
  if (IsAscii(codePoint)) {
    PutByte(out, codePoint);
    return true;
  }
  const auto pointer = Big5Pointer(codePoint);
  if (!pointer) return false;
  PutBig5Pair(out, *pointer);
  return true;
}

}  // namespace pelmet::codecs
