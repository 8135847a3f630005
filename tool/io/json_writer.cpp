#include "json_writer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <initializer_list>

#include "text/unicode.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelmet::tool {

namespace {

using namespace pelmet::unicode;

// Bytes a single UTF-16 unit can take in the output: a control character
// escaped as \u00XX.
constexpr std::size_t kMostBytesPerUnit = 6;

// How each ASCII character is written inside a JSON string: the quote, the
// backslash and the control characters escaped, the control characters that
// have a short escape (\b \t \n \f \r) by it and the others as \u00xx with
// lower-case hex digits, everything else (DEL included) as it is. This is
// byte for byte what nlohmann::json's dump() writes; the writer's tests hold
// it to that.
struct AsciiEscapes {
  struct Escape {
    char bytes[8];  // the escape, or the character itself; copied whole
    std::uint8_t length;
  };
  std::array<Escape, 128> escape{};

  constexpr AsciiEscapes() {
    constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t c = 0; c < escape.size(); ++c) {
      Escape& entry = escape[c];
      auto put = [&](std::initializer_list<char> bytes) {
        for (const char b : bytes) entry.bytes[entry.length++] = b;
      };
      switch (c) {
        case '"': put({'\\', '"'}); break;
        case '\\': put({'\\', '\\'}); break;
        case '\b': put({'\\', 'b'}); break;
        case '\t': put({'\\', 't'}); break;
        case '\n': put({'\\', 'n'}); break;
        case '\f': put({'\\', 'f'}); break;
        case '\r': put({'\\', 'r'}); break;
        default:
          if (c < 0x20)
            put({'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]});
          else
            put({static_cast<char>(c)});
      }
    }
  }
};

constexpr AsciiEscapes kEscapes;

#if defined(__SSE2__)
// Copies the eight units at `units` to `out` as bytes (whatever they are);
// returns bits 2k and 2k+1 set when unit k is printable ASCII that needs no
// escape.
inline unsigned CopyEight(const char16_t* units, char* out) {
  const __m128i space = _mm_set1_epi16(0x1F), del = _mm_set1_epi16(0x80);
  const __m128i quote = _mm_set1_epi16('"'), backslash = _mm_set1_epi16('\\');
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
  // Signed compares: units of 0x8000 and more are negative and fail the first.
  const __m128i inRange = _mm_and_si128(_mm_cmpgt_epi16(block, space), _mm_cmplt_epi16(block, del));
  const __m128i special = _mm_or_si128(_mm_cmpeq_epi16(block, quote), _mm_cmpeq_epi16(block, backslash));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(block, block));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(special, inRange)));
}
#endif

}  // namespace

void JsonWriter::Int(std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  Scalar(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void JsonWriter::String(TextView text) {
  BeforeValue();
  // Room for the quotes, the longest escape of every unit, and the eight
  // bytes the block copy may write past its run.
  char* const start = Reserve(text.size() * kMostBytesPerUnit + 2 + 8);
  char* out = start;
  *out++ = '"';
  const char16_t* at = text.data();
  const char16_t* const end = at + text.size();
  auto putAscii = [&](char16_t unit) {
    const AsciiEscapes::Escape& escape = kEscapes.escape[unit];
    std::copy_n(escape.bytes, sizeof escape.bytes, out);  // the length says how much counts
    out += escape.length;
  };
  while (at < end) {
#if defined(__SSE2__)
    if (end - at >= 8) {
      // The plain units before the first that is not (quote, line end,
      // non-ASCII letter) are already in place; that one goes below, one unit
      // at a time, and the next block starts right after it.
      const unsigned plainMask = CopyEight(at, out);
      if (plainMask == 0xFFFF) {  // the bulk of most texts
        at += 8, out += 8;
        continue;
      }
      const std::size_t plain = static_cast<std::size_t>(std::countr_one(plainMask)) / 2;
      at += plain, out += plain;
    }
#endif
    const char16_t unit = *at++;
    if (unit < 0x80) {
      putAscii(unit);
    } else if (unit < 0x800) {
      out[0] = static_cast<char>(0xC0 | (unit >> 6));
      out[1] = static_cast<char>(0x80 | (unit & 0x3F));
      out += 2;
    } else if (IsHighSurrogate(unit) && at < end && IsLowSurrogate(*at)) {
      out = PutUtf8(out, CombineSurrogates(unit, *at++));
    } else {
      out = PutUtf8(out, IsSurrogate(unit) ? kReplacement : unit);
    }
  }
  *out++ = '"';
  size_ += static_cast<std::size_t>(out - start);
  FlushWhenFull();
}

void JsonWriter::EndDocument() {
  Append("\n");
  Flush();
}

void JsonWriter::Flush() {
  if (!out_) return;
  out_->write(buffer_.get(), static_cast<std::streamsize>(size_));
  size_ = 0;
}

void JsonWriter::SeparateMember() {
  if (levels_.empty()) return;  // the document itself
  Level& level = levels_.back();
  if (level.hasMembers) Append(",");
  level.hasMembers = true;
  if (level.layout == Layout::MemberPerLine) Append("\n");
}

void JsonWriter::Grow(std::size_t bytes) {
  constexpr std::size_t kFirstCapacity = 1 << 16;
  const std::size_t capacity = std::max(kFirstCapacity, (size_ + bytes) * 2);
  auto grown = std::make_unique_for_overwrite<char[]>(capacity);
  std::copy_n(buffer_.get(), size_, grown.get());
  buffer_ = std::move(grown);
  capacity_ = capacity;
}

}  // namespace pelmet::tool
