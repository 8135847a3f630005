/*
 * Holds the table of encodings and finds one by label, by code page number, or by the charset
 * parameter of a Content-Type. Labels come from a generated table that is checked as sorted at
 * compile time and searched by binary search. Each label maps to a name, which ByName matches
 * against kCharsets by a linear scan. StandardName uses the spelling from the generated names
 * table where one exists.
 */
#include "pelmet/charset_labels.hpp"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>

#include "text/ascii.hpp"

namespace pelmet {

namespace {

// Every encoding of the standard, in ascending order of code page number:
// its name, its Windows code page, whether that is a Windows system's ANSI
// code page, and its decoder and encoder. ISO-8859-8-I is ISO-8859-8's table
// under a number of its own; Windows has no code page for ISO-8859-10, -14
// and -16, whose numbers continue the 2859x row (Windows refuses them).
// Replacement, which only ever reads as one U+FFFD, has none.
constexpr Charset kCharsets[] = {
    {"replacement", 0, false, Codec::Replacement},
    {"ibm866", 866, false, Codec::SingleByte},
    {"windows-874", 874, true, Codec::SingleByte},
    {"shift_jis", 932, true, Codec::ShiftJis},
    {"gbk", 936, true, Codec::Gbk},
    {"euc-kr", 949, true, Codec::EucKr},
    {"big5", 950, true, Codec::Big5},
    {"utf-16le", 1200, false, Codec::Utf16Le},
    {"utf-16be", 1201, false, Codec::Utf16Be},
    {"windows-1250", 1250, true, Codec::SingleByte},
    {"windows-1251", 1251, true, Codec::SingleByte},
    {"windows-1252", 1252, true, Codec::SingleByte},
    {"windows-1253", 1253, true, Codec::SingleByte},
    {"windows-1254", 1254, true, Codec::SingleByte},
    {"windows-1255", 1255, true, Codec::SingleByte},
    {"windows-1256", 1256, true, Codec::SingleByte},
    {"windows-1257", 1257, true, Codec::SingleByte},
    {"windows-1258", 1258, true, Codec::SingleByte},
    {"macintosh", 10000, false, Codec::SingleByte},
    {"x-mac-cyrillic", 10007, false, Codec::SingleByte},
    {"koi8-r", 20866, false, Codec::SingleByte},
    {"euc-jp", 20932, false, Codec::EucJp},
    {"koi8-u", 21866, false, Codec::SingleByte},
    {"iso-8859-2", 28592, false, Codec::SingleByte},
    {"iso-8859-3", 28593, false, Codec::SingleByte},
    {"iso-8859-4", 28594, false, Codec::SingleByte},
    {"iso-8859-5", 28595, false, Codec::SingleByte},
    {"iso-8859-6", 28596, false, Codec::SingleByte},
    {"iso-8859-7", 28597, false, Codec::SingleByte},
    {"iso-8859-8", 28598, false, Codec::SingleByte},
    {"iso-8859-10", 28600, false, Codec::SingleByte},
    {"iso-8859-13", 28603, false, Codec::SingleByte},
    {"iso-8859-14", 28604, false, Codec::SingleByte},
    {"iso-8859-15", 28605, false, Codec::SingleByte},
    {"iso-8859-16", 28606, false, Codec::SingleByte},
    {"iso-8859-8-i", 38598, false, Codec::SingleByte},
    {"x-user-defined", 50000, false, Codec::XUserDefined},
    {"iso-2022-jp", 50220, false, Codec::Iso2022Jp},
    {"gb18030", 54936, false, Codec::Gb18030},
    {"utf-8", 65001, false, Codec::Utf8},
};

// One label and the name of the encoding it selects. Lookups fold the key to lower case, so a
// label with upper-case letters here could never match.
struct Label {
  std::string_view label;
  std::string_view name;
};

constexpr Label kLabels[] = {
#include "tables/labels.inc"
};

constexpr bool LabelBefore(const Label& a, const Label& b) noexcept { return a.label < b.label; }
// std::lower_bound in CharsetByLabel relies on this order, so an entry out of order fails the
// build.
static_assert(std::is_sorted(std::begin(kLabels), std::end(kLabels), LabelBefore), "looked up by binary search");

// An encoding name paired with its written form. StandardName falls back to the name itself when
// no entry has it.
struct StandardSpelling {
  std::string_view name;
  std::string_view written;
};

constexpr StandardSpelling kStandardNames[] = {
#include "tables/names.inc"
};

// A name found in no entry yields null.
const Charset* ByName(std::string_view name) noexcept {
  for (const Charset& charset : kCharsets)
    if (charset.name == name) return &charset;
  return nullptr;
}

}  // namespace

std::span<const Charset> Charsets() noexcept { return kCharsets; }

std::string_view StandardName(const Charset& charset) noexcept {
  for (const StandardSpelling& spelling : kStandardNames)
    if (spelling.name == charset.name) return spelling.written;
  return charset.name;
}

const Charset* CharsetByLabel(std::string_view label) noexcept {
  // Surrounding HTML whitespace is dropped first, so " UTF-8 " finds utf-8.
  label = TrimHtmlSpace(label);
  char lower[32];
  // Labels over 32 bytes are refused before they are folded into the fixed buffer. The key views
  // that buffer, so the buffer must outlive the search.
  if (label.size() > sizeof lower) return nullptr;
  for (std::size_t i = 0; i < label.size(); ++i)
    lower[i] = LowerAscii(label[i]);
  const Label key{std::string_view(lower, label.size()), {}};
  const auto found = std::lower_bound(std::begin(kLabels), std::end(kLabels), key, LabelBefore);
  // lower_bound returns the first label that is not less than the key, so an exact match still has
  // to be checked.
  return found != std::end(kLabels) && found->label == key.label ? ByName(found->name) : nullptr;
}

const Charset* CharsetByCodePage(unsigned codePage) noexcept {
  // Searching for 0 would find the replacement entry, whose code page is 0, so null is returned
  // instead.
  if (codePage == 0) return nullptr;
  for (const Charset& charset : kCharsets)
    if (charset.codePage == codePage) return &charset;
  return nullptr;
}

const Charset* CharsetOfContentType(std::string_view contentType) {
  // The whole value is folded first, so "Charset" and "CHARSET" also match.
  std::string lower(contentType);
  for (char& c : lower) c = LowerAscii(c);
  // The first "charset" followed by "=", as in "text/html; charset=utf-8".
  for (std::size_t at = 0; (at = lower.find("charset", at)) != std::string::npos;) {
    // The position has already moved past "charset" when a missing '=' continues the loop. In
    // "xcharset; charset=utf-8" the second occurrence is used.
    std::size_t pos = lower.find_first_not_of(" \t", at += 7);
    if (pos == std::string::npos || lower[pos] != '=') continue;
    pos = lower.find_first_not_of(" \t", pos + 1);
    // Nothing but blanks after '=' ends the search with no result.
    if (pos == std::string::npos) return nullptr;
    const bool quoted = lower[pos] == '"' || lower[pos] == '\'';
    if (quoted) ++pos;
    // A quoted value ends at either quote character, and an unquoted one at ';', space or tab:
    // charset="utf-8" gives utf-8.
    const std::size_t end = lower.find_first_of(quoted ? "\"'" : "; \t", pos);
    // When no end is found, npos as the length takes the rest of the string.
    return CharsetByLabel(std::string_view(lower).substr(pos, end == std::string::npos ? end : end - pos));
  }
  return nullptr;
}

}  // namespace pelmet
