// Character references decoded from any text in both contexts:
// - text without "&" comes back as it was;
// - the output grows past the input by no more than the longest expansion
//   of a named reference (from the table) for each "&";
// - references only ever give whole characters, so the text keeps exactly
//   the lone surrogates it had;
// - with every "&" made to start a numeric reference ("&name" becomes
//   "&#name", which is none), the output is that of a plain model of
//   numeric references, in both contexts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz_input.hpp"
#include "pelmet/char_references.hpp"

namespace {

using namespace pelmet;

struct NamedReference {
  std::string_view name;
  char32_t first;
  char32_t second;
  bool legacy;
};

constexpr NamedReference kNamed[] = {
#include "standards/char_reference_table.inc"
};

std::size_t Units(char32_t c) { return c == 0 ? 0 : c > 0xFFFF ? 2 : 1; }

// The most code units a named reference adds beyond the text it replaces:
// "&" and its name, and ";" unless the name also stands without one.
std::size_t MostGrowth() {
  std::size_t most = 0;
  for (const NamedReference& r : kNamed) {
    const std::size_t written = 1 + r.name.size() + (r.legacy ? 0 : 1);
    const std::size_t given = Units(r.first) + Units(r.second);
    if (given > written) most = std::max(most, given - written);
  }
  return most;
}

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "character references broken: %s\n", what);
  std::abort();
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::size_t LoneSurrogates(const Text& text) {
  std::size_t lone = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]))
      ++i;
    else if (IsHigh(text[i]) || IsLow(text[i]))
      ++lone;
  }
  return lone;
}

// What HTML gives for the numeric reference of `value`.
char32_t NumericCharacter(unsigned long long value) {
  struct Remapped {
    unsigned from;
    char32_t to;
  };
  // The C1 values that name Windows-1252 characters; 0x81, 0x8D, 0x8F, 0x90
  // and 0x9D stay as they are.
  static constexpr Remapped kRemapped[] = {
      {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020},
      {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152},
      {0x8E, 0x017D}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022},
      {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A},
      {0x9C, 0x0153}, {0x9E, 0x017E}, {0x9F, 0x0178}};
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  for (const Remapped& r : kRemapped)
    if (r.from == value) return r.to;
  return static_cast<char32_t>(value);
}

void AppendCharacter(Text& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
}

int Digit(char16_t c, int radix) {
  int value = 99;
  if (c >= u'0' && c <= u'9') value = c - u'0';
  if (c >= u'a' && c <= u'f') value = c - u'a' + 10;
  if (c >= u'A' && c <= u'F') value = c - u'A' + 10;
  return value < radix ? value : -1;
}

// "&#" digits [";"] or "&#x" hex digits [";"]; anything else stays as written.
Text DecodeNumericOnly(const Text& in) {
  Text out;
  std::size_t i = 0;
  while (i < in.size()) {
    if (in[i] != u'&' || i + 1 >= in.size() || in[i + 1] != u'#') {
      out += in[i++];
      continue;
    }
    std::size_t j = i + 2;
    int radix = 10;
    if (j < in.size() && (in[j] == u'x' || in[j] == u'X')) {
      radix = 16;
      ++j;
    }
    const std::size_t firstDigit = j;
    while (j < in.size() && Digit(in[j], radix) >= 0) ++j;
    if (j == firstDigit) {
      out += in[i++];
      continue;
    }
    // Leading zeros count for nothing; beyond twelve digits the value is
    // surely out of range.
    std::size_t k = firstDigit;
    while (k < j && in[k] == u'0') ++k;
    unsigned long long value = 0;
    if (j - k > 12) {
      value = 0x110000;
    } else {
      for (; k < j; ++k) value = value * radix + Digit(in[k], radix);
    }
    if (j < in.size() && in[j] == u';') ++j;
    AppendCharacter(out, NumericCharacter(value));
    i = j;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::size_t mostGrowth = MostGrowth();
  const Text text = fuzz::TextFromBytes(data, size);
  const std::size_t ampersands = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'&'));
  for (const ReferenceContext context : {ReferenceContext::Text, ReferenceContext::Attribute}) {
    const Text decoded = DecodeCharacterReferences(text, context);
    if (ampersands == 0) Require(decoded == text, "text without & comes back unchanged");
    Require(decoded.size() <= text.size() + ampersands * mostGrowth, "the output grows by at most the table allows");
    Require(LoneSurrogates(decoded) == LoneSurrogates(text), "the lone surrogates are the input's");
  }

  Text numeric;
  for (std::size_t i = 0; i < text.size(); ++i) {
    numeric += text[i];
    if (text[i] == u'&' && (i + 1 == text.size() || text[i + 1] != u'#')) numeric += u'#';
  }
  const Text expected = DecodeNumericOnly(numeric);
  Require(DecodeCharacterReferences(numeric, ReferenceContext::Text) == expected,
          "numeric references decode as the model does (text)");
  Require(DecodeCharacterReferences(numeric, ReferenceContext::Attribute) == expected,
          "numeric references decode as the model does (attribute)");
  return 0;
}
