// UTF-8 to UTF-16 as the Encoding Standard's UTF-8 decoder reads it: each
// maximal invalid subsequence becomes one U+FFFD. The pieces the core's
// decoder and the tool's parallel and streaming readers are built from.
#pragma once

#include <bit>
#include <cstddef>
#include <string_view>

#include "text/unicode.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelmet::unicode {

// Widens the run of ASCII bytes at the start of `bytes` into `out`, sixteen
// at a time; returns how many bytes it took. Writes up to sixteen units
// beyond the run, where the decoder's output has room.
inline std::size_t WidenAsciiRun(std::string_view bytes, char16_t* out) noexcept {
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; at + 16 <= bytes.size(); at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(block, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 8), _mm_unpackhi_epi8(block, zero));
    // A byte of 0x80 or more ends the run.
    if (const int high = _mm_movemask_epi8(block)) return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(high)));
  }
#else
  (void)bytes, (void)out;
#endif
  return at;
}

// Decodes the sequence whose lead byte (0x80 or more) is at `i` into
// `out`; advances `i` and returns the position after what it wrote.
inline char16_t* DecodeSequence(std::string_view bytes, std::size_t& i, char16_t* out) noexcept {
  const unsigned char lead = static_cast<unsigned char>(bytes[i++]);
  // The ranges allowed for the second byte exclude overlong forms and surrogates.
  std::size_t needed = 0;
  char32_t c = 0;
  unsigned char lower = 0x80, upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2, c = lead & 0x0F;
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3, c = lead & 0x07;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    *out++ = static_cast<char16_t>(kReplacement);
    return out;
  }
  bool complete = true;
  for (std::size_t k = 0; k < needed; ++k) {
    // A sequence may run past `end`: it reads on into the rest of the input.
    const unsigned char next = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
    if (i >= bytes.size() || next < lower || next > upper) {
      complete = false;  // the offending byte starts the next sequence
      break;
    }
    c = (c << 6) | (next & 0x3F);
    lower = 0x80, upper = 0xBF;
    ++i;
  }
  return complete ? PutUtf16(out, c) : PutUtf16(out, kReplacement);
}

// Decodes the bytes from `i` up to `end` into `out`, a sequence that starts
// before `end` whole; advances `i` and returns the units written.
inline std::size_t DecodePiece(std::string_view bytes, std::size_t& i, std::size_t end, char16_t* out) noexcept {
  char16_t* const start = out;
  while (i < end) {
    const std::size_t run = WidenAsciiRun(bytes.substr(i, end - i), out);
    i += run, out += run;
    if (i == end) break;
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {  // the widening leaves a short tail
      *out++ = static_cast<unsigned char>(bytes[i++]);
      continue;
    }
    // Non-ASCII text (Cyrillic, CJK) comes in runs: they are decoded here
    // one sequence after another, and the widening only tried again once
    // ASCII is back.
    do {
      out = DecodeSequence(bytes, i, out);
    } while (i < end && static_cast<unsigned char>(bytes[i]) >= 0x80);
  }
  return static_cast<std::size_t>(out - start);
}

}  // namespace pelmet::unicode
