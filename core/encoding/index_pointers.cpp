/*
 * Turns each code-point index around, from code point back to pointer, for the encoders. Each
 * lookup function holds one ReverseIndex in a function-local static, built on its first call from
 * the index and a filter over pointers. A ReverseIndex keeps the entries sorted by code point,
 * with equal code points left in pointer order. First then gives the lowest pointer and Last the
 * highest, both found by binary search.
 */
#include "encoding/index_pointers.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "encoding/tables/indexes.hpp"

namespace pelmet::codecs {

namespace {

using namespace pelmet::encoding_tables;

// An index turned around: its entries in order of code point, one for each,
// found by binary search. Built once, on first use.
class ReverseIndex {
 public:
  // Zero entries mark pointers with no character and are skipped; `keep` can drop further pointers
  // by number.
  template <class CodePoint, class Keep>
  ReverseIndex(std::span<const CodePoint> index, Keep keep) {
    // Entries are pushed in ascending pointer order, so after the stable sort each run of equal
    // code points is still in ascending pointer order.
    for (unsigned pointer = 0; pointer < index.size(); ++pointer)
      if (index[pointer] != 0 && keep(pointer)) entries_.push_back({index[pointer], pointer});
    // Stable: of a code point's pointers the first stays first.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.codePoint < b.codePoint; });
  }

  // lower_bound lands on the first entry of the code point's run, which is its lowest pointer.
  std::optional<unsigned> First(char32_t codePoint) const {
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), codePoint,
                                        [](const Entry& e, char32_t c) { return e.codePoint < c; });
    if (found == entries_.end() || found->codePoint != codePoint) return std::nullopt;
    return found->pointer;
  }

  // upper_bound lands one past the run, so the entry before it holds the highest pointer.
  std::optional<unsigned> Last(char32_t codePoint) const {
    const auto found = std::upper_bound(entries_.begin(), entries_.end(), codePoint,
                                        [](char32_t c, const Entry& e) { return c < e.codePoint; });
    if (found == entries_.begin() || (found - 1)->codePoint != codePoint) return std::nullopt;
    return (found - 1)->pointer;
  }

 private:
  struct Entry {
    char32_t codePoint;
    std::uint32_t pointer;
  };
  std::vector<Entry> entries_;
};

// The filter that keeps every pointer.
bool Every(unsigned) noexcept { return true; }

}  // namespace

std::optional<unsigned> Jis0208Pointer(char32_t codePoint) {
  // The static is initialised on the first call only, and C++ makes that initialisation
  // thread-safe.
  static const ReverseIndex reverse(Jis0208Index(), Every);
  return reverse.First(codePoint);
}

std::optional<unsigned> ShiftJisPointer(char32_t codePoint) {
  static const ReverseIndex reverse(Jis0208Index(), [](unsigned pointer) { return pointer < 8272 || pointer > 8835; });
  return reverse.First(codePoint);
}

std::optional<unsigned> EucKrPointer(char32_t codePoint) {
  static const ReverseIndex reverse(EucKrIndex(), Every);
  return reverse.First(codePoint);
}

std::optional<unsigned> Gb18030Pointer(char32_t codePoint) {
  static const ReverseIndex reverse(Gb18030Index(), Every);
  return reverse.First(codePoint);
}

std::optional<unsigned> Big5Pointer(char32_t codePoint) {
  // (0xA1 - 0x81) * 157 = 5024, so every pointer with a lead byte from 0x81 to 0xA0 is left out.
  static const ReverseIndex reverse(Big5Index(), [](unsigned pointer) { return pointer >= (0xA1 - 0x81) * 157; });
  switch (codePoint) {
    // These six use Last; every other code point uses the lowest remaining pointer.
    case 0x2550: case 0x255E: case 0x2561: case 0x256A: case 0x5341: case 0x5345:
      return reverse.Last(codePoint);
    default:
      return reverse.First(codePoint);
  }
}

}  // namespace pelmet::codecs
