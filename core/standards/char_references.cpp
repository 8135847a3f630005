#include "pelmet/char_references.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "text/unicode.hpp"

namespace pelmet {

namespace {

struct NamedReference {
  std::string_view name;  // without ";"
  char32_t first;
  char32_t second;        // 0 when the name stands for one character
  bool legacy;            // also recognised without ";"
};

constexpr NamedReference kNamed[] = {
#include "char_reference_table.inc"
};
static_assert(std::is_sorted(std::begin(kNamed), std::end(kNamed),
                             [](const NamedReference& a, const NamedReference& b) { return a.name < b.name; }));

// The longest name, so that a run of letters is never searched beyond it.
constexpr std::size_t kLongestName = 32;
static_assert(std::all_of(std::begin(kNamed), std::end(kNamed),
                          [](const NamedReference& r) { return r.name.size() <= kLongestName; }));

// The longest legacy name: a name without ";" is looked for among the
// prefixes of a run up to this length only.
constexpr std::size_t kLongestLegacyName = [] {
  std::size_t longest = 0;
  for (const NamedReference& r : kNamed)
    if (r.legacy) longest = std::max(longest, r.name.size());
  return longest;
}();

constexpr bool IsAsciiAlphanumeric(char16_t c) noexcept {
  return (c >= u'0' && c <= u'9') || ((c | 0x20) >= u'a' && (c | 0x20) <= u'z');
}

int DigitValue(char16_t c, bool hex) noexcept {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (hex && (c | 0x20) >= u'a' && (c | 0x20) <= u'f') return (c | 0x20) - u'a' + 10;
  return -1;
}

// Whether `name` (ASCII) sorts before `run` (ASCII letters and digits).
bool NameBefore(std::string_view name, TextView run) noexcept {
  return std::lexicographical_compare(name.begin(), name.end(), run.begin(), run.end(),
                                      [](auto a, auto b) { return static_cast<char16_t>(a) < static_cast<char16_t>(b); });
}

bool SameName(std::string_view name, TextView run) noexcept {
  return std::equal(name.begin(), name.end(), run.begin(), run.end(),
                    [](char a, char16_t b) { return static_cast<char16_t>(a) == b; });
}

const NamedReference* FindNamed(TextView run) noexcept {
  if (run.size() > kLongestName) return nullptr;
  const auto* end = std::end(kNamed);
  const auto* found = std::lower_bound(std::begin(kNamed), end, run,
                                       [](const NamedReference& r, TextView k) { return NameBefore(r.name, k); });
  return found != end && SameName(found->name, run) ? found : nullptr;
}

// What HTML puts in place of a numeric reference to this value.
char32_t NumericTarget(char32_t value) noexcept {
  static constexpr char16_t kC1[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  if (value == 0 || value > 0x10FFFF || unicode::IsSurrogate(value)) return unicode::kReplacement;
  if (value >= 0x80 && value <= 0x9F) return kC1[value - 0x80];
  return value;
}

// Decodes the numeric reference at text[at] == '&', text[at + 1] == '#'.
// Returns the position after it, or `at` when it is none.
std::size_t DecodeNumeric(TextView text, std::size_t at, Text& out) {
  std::size_t pos = at + 2;
  const bool hex = pos < text.size() && (text[pos] | 0x20) == u'x';
  if (hex) ++pos;
  const std::size_t digits = pos;
  char32_t value = 0;
  for (int digit; pos < text.size() && (digit = DigitValue(text[pos], hex)) >= 0; ++pos) {
    // Past U+10FFFF the value only has to stay too large.
    value = std::min<char32_t>(value * (hex ? 16 : 10) + static_cast<char32_t>(digit), 0x110000);
  }
  if (pos == digits) return at;
  if (pos < text.size() && text[pos] == u';') ++pos;
  unicode::AppendUtf16(out, NumericTarget(value));
  return pos;
}

// Decodes the named reference at text[at] == '&'. Returns the position
// after it, or `at` when it is none or stays as written.
std::size_t DecodeNamed(TextView text, std::size_t at, ReferenceContext context, Text& out) {
  std::size_t end = at + 1;
  while (end < text.size() && end - at - 1 < kLongestName && IsAsciiAlphanumeric(text[end])) ++end;
  const TextView run = text.substr(at + 1, end - at - 1);
  if (run.empty()) return at;
  const NamedReference* found = nullptr;
  std::size_t after = end;
  if (end < text.size() && text[end] == u';') {
    found = FindNamed(run);
    after = end + 1;
  }
  if (!found) {
    // Legacy names without ";": the longest that starts the run.
    for (std::size_t length = std::min(run.size(), kLongestLegacyName); length > 0 && !found; --length) {
      const NamedReference* candidate = FindNamed(run.substr(0, length));
      if (candidate && candidate->legacy) {
        found = candidate;
        after = at + 1 + length;
      }
    }
    if (!found) return at;
    if (context == ReferenceContext::Attribute && after < text.size() &&
        (text[after] == u'=' || IsAsciiAlphanumeric(text[after]))) {
      return at;
    }
  }
  unicode::AppendUtf16(out, found->first);
  if (found->second) unicode::AppendUtf16(out, found->second);
  return after;
}

}  // namespace

Text DecodeCharacterReferences(TextView text, ReferenceContext context) {
  Text out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t amp = text.find(u'&', pos);
    if (amp == TextView::npos) {
      out += text.substr(pos);
      break;
    }
    out += text.substr(pos, amp - pos);
    const bool numeric = amp + 1 < text.size() && text[amp + 1] == u'#';
    const std::size_t next =
        numeric ? DecodeNumeric(text, amp, out) : DecodeNamed(text, amp, context, out);
    if (next == amp) {
      out += u'&';
      pos = amp + 1;
    } else {
      pos = next;
    }
  }
  return out;
}

}  // namespace pelmet
