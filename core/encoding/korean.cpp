// EUC-KR over index EUC-KR, which holds all of Unified Hangul Code.
#include "encoding/codecs.hpp"
#include "encoding/index_pointers.hpp"
#include "encoding/tables/indexes.hpp"

namespace pelmet::codecs {

char16_t* DecodeEucKr(std::string_view bytes, char16_t* out) noexcept {
  const auto index = encoding_tables::EucKrIndex();
  for (std::size_t i = 0; i < bytes.size();) {
    // Bytes 0x80 and 0xFF fall outside both ranges and give U+FFFD on their own.
    const unsigned lead = ByteAt(bytes, i++);
    if (IsAscii(lead)) {
      *out++ = static_cast<char16_t>(lead);
    } else if (InRange(lead, 0x81, 0xFE)) {
      out = PutPair(bytes, i, out, [&](unsigned trail) -> char32_t {
        // Example: lead 0xB0 with trail 0xA1 gives 47 * 190 + (0xA1 - 0x41) = 8930 + 96 = 9026.
        return InRange(trail, 0x41, 0xFE) ? IndexCodePoint(index, EucKrPairPointer(lead, trail)) : 0;
      });
    } else {
      *out++ = kReplacement;
    }
  }
  return out;
}

bool EncodeEucKr(char32_t codePoint, std::string& out) {
  if (IsAscii(codePoint)) {
    PutByte(out, codePoint);
    return true;
  }
  const auto pointer = EucKrPointer(codePoint);
  if (!pointer) return false;
  // This reverses the decoder's pointer: 9026 / 190 = 47 gives 0xB0, and the remainder 96 + 0x41
  // gives 0xA1.
  PutEucKrPair(out, *pointer);
  return true;
}

}  // namespace pelmet::codecs
