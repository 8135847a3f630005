/*
 * Escapes UTF-16 page text into UTF-8 for the readable output, in three modes that differ only in
 * how they treat double quotes, LF and CR. Escape walks the code units once, joins each valid
 * surrogate pair into one code point written as it is, and escapes or copies every other unit.
 */
#include "output/readable_text.hpp"

#include "text/unicode.hpp"

namespace pelmet::tool {

namespace {

using namespace pelmet::unicode;

enum class Mode { Plain, Quoted, Lines };

bool IsControl(char32_t c) noexcept { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

void AppendEscape(std::string& out, char32_t c) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\u{";
  int shift = 28;
  while (shift > 4 && (c >> shift) == 0) shift -= 4;  // at least two digits
  for (; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
  out += '}';
}

std::string Escape(TextView text, Mode mode) {
  std::string out;
  out.reserve(text.size() + (mode == Mode::Quoted ? 2 : 0));
  if (mode == Mode::Quoted) out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(out, CombineSurrogates(unit, text[i + 1]));
      ++i;
      continue;
    }
    switch (unit) {
      case u'\\': out += "\\\\"; continue;
      case u'\t': out += "\\t"; continue;
      case u'"':
        out += mode == Mode::Quoted ? "\\\"" : "\"";
        continue;
      case u'\n':
        out += mode == Mode::Lines ? "\n" : "\\n";
        continue;
      case u'\r':
        // In Lines mode CR LF becomes one LF; a lone CR is escaped in every mode.
        if (mode == Mode::Lines && i + 1 < text.size() && text[i + 1] == u'\n') {
          out += '\n';
          ++i;
        } else {
          out += "\\r";
        }
        continue;
      default: break;
    }
    // Surrogates that were not part of a pair reach here and are escaped rather than encoded.
    if (IsControl(unit) || IsSurrogate(unit)) {
      AppendEscape(out, unit);
    } else {
      AppendUtf8(out, unit);
    }
  }
  if (mode == Mode::Quoted) out += '"';
  return out;
}

}  // namespace

std::string Readable(TextView text) { return Escape(text, Mode::Plain); }
std::string Quoted(TextView text) { return Escape(text, Mode::Quoted); }
std::string ReadableLines(TextView text) { return Escape(text, Mode::Lines); }

}  // namespace pelmet::tool
