#include "submit/url_encoder.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "text/percent_encoding.hpp"
#include "text/unicode.hpp"

namespace pelmet::submit {

namespace {

constexpr std::array<bool, 128> MakeUnreservedTable() {
  std::array<bool, 128> table{};
  for (char c = 'a'; c <= 'z'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c = 'A'; c <= 'Z'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c = '0'; c <= '9'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c : std::string_view("$-_.!*'(),\"")) table[static_cast<unsigned char>(c)] = true;
  return table;
}

constexpr std::array<bool, 128> kUnreserved = MakeUnreservedTable();

bool IsUnreserved(char16_t c) noexcept { return c < 0x80 && kUnreserved[c]; }

constexpr unsigned char kQuestionMark = 0x3F;

// Grows geometrically even when callers append many short pieces, so a
// whole query stays linear in its length.
void MakeRoom(Text& out, std::size_t extra) {
  const std::size_t needed = out.size() + extra;
  if (needed > out.capacity()) out.reserve(std::max(needed, 2 * out.capacity()));
}

}  // namespace

void AppendUrlEncoded(TextView text, const CodePage& codePage, Text& out) {
  MakeRoom(out, text.size());
  std::string bytes;  // one character's encoding; short, so it stays in place
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    // Runs of unreserved characters, the bulk of most names and values, go
    // across in one piece.
    std::size_t runEnd = i;
    while (runEnd < size && IsUnreserved(text[runEnd])) ++runEnd;
    if (runEnd > i) {
      out.append(text.data() + i, runEnd - i);
      i = runEnd;
      continue;
    }

    const char16_t unit = text[i++];
    if (unit < 0x80) {
      // Every code page the encoder serves agrees with ASCII here.
      percent::AppendEscaped(out, static_cast<unsigned char>(unit));
      continue;
    }
    char32_t character = unit;
    if (unicode::IsHighSurrogate(unit) && i < size && unicode::IsLowSurrogate(text[i])) {
      character = unicode::CombineSurrogates(unit, text[i++]);
    } else if (unicode::IsSurrogate(unit)) {
      percent::AppendEscaped(out, kQuestionMark);  // no code page represents a lone half
      continue;
    }
    bytes.clear();
    if (!codePage.Encode(character, bytes)) {
      percent::AppendEscaped(out, kQuestionMark);
      continue;
    }
    for (char byte : bytes) percent::AppendEscaped(out, static_cast<unsigned char>(byte));
  }
}

}  // namespace pelmet::submit
