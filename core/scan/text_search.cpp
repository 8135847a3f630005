#include "scan/text_search.hpp"

#include <bit>

// PELMET_NO_SIMD forces the one-unit-at-a-time path (the tests check both).
#if !defined(PELMET_NO_SIMD) && (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#define PELMET_SSE2 1
#include <emmintrin.h>
#endif

namespace pelmet::scan {

namespace {

// A set of code units to look for, tested one at a time.
template <std::size_t N>
struct UnitSet {
  char16_t units[N];

  bool Has(char16_t c) const noexcept {
    for (char16_t unit : units)
      if (c == unit) return true;
    return false;
  }
};

#ifdef PELMET_SSE2

constexpr std::size_t kLanes = 8;  // code units per 128-bit vector

// Bits 2k and 2k+1 set when lane k holds one of the set's units.
template <std::size_t N>
int MatchMask(__m128i block, const __m128i (&needles)[N]) noexcept {
  __m128i hits = _mm_cmpeq_epi16(block, needles[0]);
  for (std::size_t i = 1; i < N; ++i) hits = _mm_or_si128(hits, _mm_cmpeq_epi16(block, needles[i]));
  return _mm_movemask_epi8(hits);
}

std::size_t LowestLane(int mask) noexcept {
  return static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
}

#endif

template <std::size_t N>
std::size_t FindInSet(TextView text, std::size_t from, UnitSet<N> set) noexcept {
  const std::size_t size = text.size();
  std::size_t at = from;
#ifdef PELMET_SSE2
  __m128i needles[N];
  for (std::size_t i = 0; i < N; ++i) needles[i] = _mm_set1_epi16(static_cast<short>(set.units[i]));
  for (; at + kLanes <= size; at += kLanes) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    if (const int mask = MatchMask(block, needles)) return at + LowestLane(mask);
  }
#endif
  for (; at < size; ++at)
    if (set.Has(text[at])) return at;
  return npos;
}

// One unit of a folded needle as the searches compare it. OR-ing 0x20 into a
// unit maps exactly "A" to "Z" and "a" to "z" onto "a" to "z" (no other
// 16-bit unit lands there), so a letter is found in either case with one
// compare; any other unit is compared as it is.
struct FoldedUnit {
  char16_t orMask;
  char16_t target;

  explicit FoldedUnit(char upper) noexcept {
    const bool letter = upper >= 'A' && upper <= 'Z';
    orMask = letter ? 0x20 : 0;
    target = static_cast<char16_t>(static_cast<char16_t>(upper) | orMask);  // as RestMatches widens it
  }
  bool Matches(char16_t c) const noexcept { return (c | orMask) == target; }
};

// First position at or after `from` where `first` stands right before
// `second`, both folded, or npos.
std::size_t FindFoldedPair(TextView text, std::size_t from, FoldedUnit first, FoldedUnit second) noexcept {
  const std::size_t size = text.size();
  std::size_t at = from;
#ifdef PELMET_SSE2
  const __m128i firstMask = _mm_set1_epi16(static_cast<short>(first.orMask));
  const __m128i firstTarget = _mm_set1_epi16(static_cast<short>(first.target));
  const __m128i secondMask = _mm_set1_epi16(static_cast<short>(second.orMask));
  const __m128i secondTarget = _mm_set1_epi16(static_cast<short>(second.target));
  // Bits 2k and 2k+1 set when the pair stands at units + k.
  auto pairMask = [&](const char16_t* units) noexcept {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + 1));
    const __m128i hits = _mm_and_si128(_mm_cmpeq_epi16(_mm_or_si128(block, firstMask), firstTarget),
                                       _mm_cmpeq_epi16(_mm_or_si128(next, secondMask), secondTarget));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
  };
  // Two blocks a step: long searches (the next form, its closing tag) pay
  // the loop's own cost half as often.
  for (; at + 2 * kLanes + 1 <= size; at += 2 * kLanes) {
    const auto* units = text.data() + at;
    if (const unsigned mask = pairMask(units) | pairMask(units + kLanes) << 16)
      return at + static_cast<std::size_t>(std::countr_zero(mask)) / 2;
  }
  for (; at + kLanes + 1 <= size; at += kLanes)
    if (const unsigned mask = pairMask(text.data() + at)) return at + LowestLane(static_cast<int>(mask));
#endif
  for (; at + 1 < size; ++at)
    if (first.Matches(text[at]) && second.Matches(text[at + 1])) return at;
  return npos;
}

// Whether `upperNeedle` stands at `at` from its second character on.
bool RestMatches(TextView text, std::size_t at, std::string_view upperNeedle) noexcept {
  for (std::size_t k = 1; k < upperNeedle.size(); ++k)
    if (FoldAscii(text[at + k]) != static_cast<char16_t>(upperNeedle[k])) return false;
  return true;
}

}  // namespace

std::size_t FindChar(TextView text, std::size_t from, char16_t c) noexcept {
  return FindInSet(text, from, UnitSet<1>{{c}});
}

std::size_t FindAnyOf(TextView text, std::size_t from, char16_t a, char16_t b, char16_t c) noexcept {
  return FindInSet(text, from, UnitSet<3>{{a, b, c}});
}

std::size_t FindFolded(TextView text, std::size_t from, std::string_view upperNeedle) noexcept {
  const std::size_t length = upperNeedle.size();
  if (length == 0) return from <= text.size() ? from : npos;
  if (text.size() < length) return npos;
  const FoldedUnit first(upperNeedle[0]);
  // Only the part of the text that can hold the whole needle is searched.
  const TextView candidates = text.substr(0, text.size() - length + 1);
  if (length == 1) {
    for (std::size_t at = from; at < candidates.size(); ++at)
      if (first.Matches(candidates[at])) return at;
    return npos;
  }
  // Candidates are found by their first two characters; the whole needle must
  // fit, so a pair may reach one unit past `candidates`.
  const TextView pairs = text.substr(0, candidates.size() + 1);
  const FoldedUnit second(upperNeedle[1]);
  for (std::size_t at = from; at < candidates.size(); ++at) {
    at = FindFoldedPair(pairs, at, first, second);
    if (at == npos) return npos;
    if (RestMatches(text, at, upperNeedle)) return at;
  }
  return npos;
}

}  // namespace pelmet::scan
