// Finding the end of a run of plain characters: the tokenizer's states that
// read text, attribute values and comments skip every unit until one of a
// few that matter to them, eight units at a time where SSE2 is available.
#pragma once

#include <bit>
#include <cstddef>

#include "pelmet/text.hpp"

#if !defined(PELMET_NO_SIMD) && (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#define PELMET_TOKENIZER_SSE2 1
#include <emmintrin.h>
#endif

namespace pelmet::browser {

// The first position at or after `from` holding one of `Units`, or
// text.size() when none does.
template <char16_t... Units>
std::size_t FindFirstOf(TextView text, std::size_t from) noexcept {
  const std::size_t size = text.size();
  const char16_t* data = text.data();
  std::size_t at = from;
#ifdef PELMET_TOKENIZER_SSE2
  constexpr std::size_t kLanes = 8;
  for (; at + kLanes <= size; at += kLanes) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi16(block, _mm_set1_epi16(static_cast<short>(Units))))), ...);
    if (const int mask = _mm_movemask_epi8(hits))
      return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
  }
#endif
  for (; at < size; ++at) {
    const char16_t c = data[at];
    if (((c == Units) || ...)) return at;
  }
  return size;
}

// The end of the run at or after `from` of units that `stops` (a table of
// the ASCII units that end it) lets through: input.size() when the run goes
// to the end. For the short runs of names and unquoted values, one unit at
// a time.
inline std::size_t EndOfRun(TextView text, std::size_t from, const bool (&stops)[128]) noexcept {
  const char16_t* data = text.data();
  std::size_t at = from;
  while (at < text.size() && !(data[at] < 128 && stops[data[at]])) ++at;
  return at;
}

// The table of `Units` for EndOfRun.
template <char16_t... Units>
struct StopTable {
  bool stops[128] = {};
  constexpr StopTable() noexcept { ((stops[Units] = true), ...); }
};

}  // namespace pelmet::browser
