#include "pelmet/char_references.hpp"

#include <algorithm>
#include <cstddef>

#include "standards/char_reference_table.hpp"
#include "text/unicode.hpp"

namespace pelmet {

namespace {

using char_reference_table::IsAsciiAlphanumeric;
using char_reference_table::kLongestLegacyName;
using char_reference_table::kLongestName;
using char_reference_table::NamedReference;

int DigitValue(char16_t c, bool hex) noexcept {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (hex && (c | 0x20) >= u'a' && (c | 0x20) <= u'f') return (c | 0x20) - u'a' + 10;
  return -1;
}

// What HTML puts in place of a numeric reference to this value.
char32_t NumericTarget(char32_t value) noexcept {
  if (value == 0 || value > 0x10FFFF || unicode::IsSurrogate(value)) return unicode::kReplacement;
  if (value >= 0x80 && value <= 0x9F) return char_reference_table::kC1Replacements[value - 0x80];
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
    found = char_reference_table::Find(run);
    after = end + 1;
  }
  if (!found) {
    // Legacy names without ";": the longest that starts the run.
    for (std::size_t length = std::min(run.size(), kLongestLegacyName); length > 0 && !found; --length) {
      const NamedReference* candidate = char_reference_table::Find(run.substr(0, length));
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
