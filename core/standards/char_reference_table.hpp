// HTML's character reference tables: the named references, sorted by name,
// with the look-up of a name among them, and the characters numeric
// references to 0x80-0x9F stand for. One table for the decoding of attribute
// values (char_references.cpp) and for the tokenizer (browser/).
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "pelmet/text.hpp"

namespace pelmet::char_reference_table {

struct NamedReference {
  std::string_view name;  // without ";"
  char32_t first;
  char32_t second;        // 0 when the name stands for one character
  bool legacy;            // also recognised without ";"
};

inline constexpr NamedReference kTable[] = {
#include "char_reference_table.inc"
};
static_assert(std::is_sorted(std::begin(kTable), std::end(kTable),
                             [](const NamedReference& a, const NamedReference& b) { return a.name < b.name; }));

// The longest name, so that a run of letters is never searched beyond it.
inline constexpr std::size_t kLongestName = 32;
static_assert(std::all_of(std::begin(kTable), std::end(kTable),
                          [](const NamedReference& r) { return r.name.size() <= kLongestName; }));

// The longest legacy name: a name without ";" is looked for among the
// prefixes of a run up to this length only.
inline constexpr std::size_t kLongestLegacyName = [] {
  std::size_t longest = 0;
  for (const NamedReference& r : kTable)
    if (r.legacy) longest = std::max(longest, r.name.size());
  return longest;
}();

constexpr bool IsAsciiAlphanumeric(char16_t c) noexcept {
  return (c >= u'0' && c <= u'9') || ((c | 0x20) >= u'a' && (c | 0x20) <= u'z');
}

// The reference named exactly `name`, or nullptr.
inline const NamedReference* Find(TextView name) noexcept {
  if (name.size() > kLongestName) return nullptr;
  // Names are ASCII: a unit compares with a char as its value.
  const auto nameBefore = [](const NamedReference& r, TextView key) {
    return std::lexicographical_compare(r.name.begin(), r.name.end(), key.begin(), key.end(), [](auto a, auto b) {
      return static_cast<char16_t>(a) < static_cast<char16_t>(b);
    });
  };
  const auto* end = std::end(kTable);
  const auto* found = std::lower_bound(std::begin(kTable), end, name, nameBefore);
  const bool same = found != end && std::equal(found->name.begin(), found->name.end(), name.begin(), name.end(),
                                               [](char a, char16_t b) { return static_cast<char16_t>(a) == b; });
  return same ? found : nullptr;
}

// The longest reference that starts `run` (ASCII letters and digits, the
// whole run after "&"): the run itself when `semicolonFollows` and it is a
// name, else the longest legacy name among its prefixes. `length` is the
// number of units of `run` matched; nullptr when none.
inline const NamedReference* Longest(TextView run, bool semicolonFollows, std::size_t& length) noexcept {
  if (semicolonFollows) {
    if (const NamedReference* whole = Find(run)) {
      length = run.size();
      return whole;
    }
  }
  for (std::size_t size = std::min(run.size(), kLongestLegacyName); size > 0; --size) {
    const NamedReference* candidate = Find(run.substr(0, size));
    if (candidate && candidate->legacy) {
      length = size;
      return candidate;
    }
  }
  return nullptr;
}

// What a numeric reference to 0x80 + i gives: the Windows-1252 character,
// or the value itself where Windows-1252 has none.
inline constexpr char16_t kC1Replacements[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace pelmet::char_reference_table
