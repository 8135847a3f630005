#include "pelmet/charset_labels.hpp"

#include <iterator>
#include <span>
#include <string>

#include "text/ascii.hpp"

namespace pelmet {

namespace {

// Every encoding known here, in ascending order of code page number: its
// name, its Windows code page, whether that is a Windows system's ANSI
// code page, and whether a character's bytes in it stand on their own.
// ISO-8859-8-I is ISO-8859-8's table under a number of its own; Windows
// has no code page for ISO-8859-10, -14 and -16, whose numbers continue
// the 2859x row (Windows refuses them).
constexpr Charset kCharsets[] = {
    {"ibm866", 866, false, true},
    {"windows-874", 874, true, true},
    {"shift_jis", 932, true, true},
    {"gbk", 936, true, true},
    {"euc-kr", 949, true, true},
    {"big5", 950, true, true},
    {"utf-16le", 1200, false, true},
    {"utf-16be", 1201, false, true},
    {"windows-1250", 1250, true, true},
    {"windows-1251", 1251, true, true},
    {"windows-1252", 1252, true, true},
    {"windows-1253", 1253, true, true},
    {"windows-1254", 1254, true, true},
    {"windows-1255", 1255, true, true},
    {"windows-1256", 1256, true, true},
    {"windows-1257", 1257, true, true},
    {"windows-1258", 1258, true, true},
    {"macintosh", 10000, false, true},
    {"x-mac-cyrillic", 10007, false, true},
    {"koi8-r", 20866, false, true},
    {"euc-jp", 20932, false, true},
    {"koi8-u", 21866, false, true},
    {"iso-8859-2", 28592, false, true},
    {"iso-8859-3", 28593, false, true},
    {"iso-8859-4", 28594, false, true},
    {"iso-8859-5", 28595, false, true},
    {"iso-8859-6", 28596, false, true},
    {"iso-8859-7", 28597, false, true},
    {"iso-8859-8", 28598, false, true},
    {"iso-8859-10", 28600, false, true},
    {"iso-8859-13", 28603, false, true},
    {"iso-8859-14", 28604, false, true},
    {"iso-8859-15", 28605, false, true},
    {"iso-8859-16", 28606, false, true},
    {"iso-8859-8-i", 38598, false, true},
    {"iso-2022-jp", 50220, false, false},
    {"gb18030", 54936, false, true},
    {"utf-8", 65001, false, true},
};

struct Label {
  std::string_view label;
  std::string_view name;
};

// Every label but the encodings' own names, which match themselves.
constexpr Label kLabels[] = {
    {"unicode-1-1-utf-8", "utf-8"}, {"unicode11utf8", "utf-8"}, {"unicode20utf8", "utf-8"},
    {"utf8", "utf-8"}, {"x-unicode20utf8", "utf-8"},
    {"ansi_x3.4-1968", "windows-1252"}, {"ascii", "windows-1252"}, {"cp1252", "windows-1252"},
    {"cp819", "windows-1252"}, {"csisolatin1", "windows-1252"}, {"ibm819", "windows-1252"},
    {"iso-8859-1", "windows-1252"}, {"iso-ir-100", "windows-1252"}, {"iso8859-1", "windows-1252"},
    {"iso88591", "windows-1252"}, {"iso_8859-1", "windows-1252"}, {"iso_8859-1:1987", "windows-1252"},
    {"l1", "windows-1252"}, {"latin1", "windows-1252"}, {"us-ascii", "windows-1252"},
    {"x-cp1252", "windows-1252"},
    {"cp1250", "windows-1250"}, {"x-cp1250", "windows-1250"},
    {"cp1251", "windows-1251"}, {"x-cp1251", "windows-1251"},
    {"cp1253", "windows-1253"}, {"x-cp1253", "windows-1253"},
    {"cp1254", "windows-1254"}, {"x-cp1254", "windows-1254"}, {"csisolatin5", "windows-1254"},
    {"iso-8859-9", "windows-1254"}, {"iso-ir-148", "windows-1254"}, {"iso8859-9", "windows-1254"},
    {"iso88599", "windows-1254"}, {"iso_8859-9", "windows-1254"}, {"iso_8859-9:1989", "windows-1254"},
    {"latin5", "windows-1254"}, {"l5", "windows-1254"},
    {"cp1255", "windows-1255"}, {"x-cp1255", "windows-1255"},
    {"cp1256", "windows-1256"}, {"x-cp1256", "windows-1256"},
    {"cp1257", "windows-1257"}, {"x-cp1257", "windows-1257"},
    {"cp1258", "windows-1258"}, {"x-cp1258", "windows-1258"},
    {"dos-874", "windows-874"}, {"iso-8859-11", "windows-874"}, {"iso8859-11", "windows-874"},
    {"iso885911", "windows-874"}, {"tis-620", "windows-874"},
    {"cskoi8r", "koi8-r"}, {"koi", "koi8-r"}, {"koi8", "koi8-r"}, {"koi8_r", "koi8-r"},
    {"koi8-ru", "koi8-u"},
    {"866", "ibm866"}, {"cp866", "ibm866"}, {"csibm866", "ibm866"},
    {"csisolatin2", "iso-8859-2"}, {"iso-ir-101", "iso-8859-2"}, {"iso8859-2", "iso-8859-2"},
    {"iso88592", "iso-8859-2"}, {"iso_8859-2", "iso-8859-2"}, {"iso_8859-2:1987", "iso-8859-2"},
    {"latin2", "iso-8859-2"}, {"l2", "iso-8859-2"},
    {"csisolatin3", "iso-8859-3"}, {"iso-ir-109", "iso-8859-3"}, {"iso8859-3", "iso-8859-3"},
    {"iso88593", "iso-8859-3"}, {"iso_8859-3", "iso-8859-3"}, {"iso_8859-3:1988", "iso-8859-3"},
    {"latin3", "iso-8859-3"}, {"l3", "iso-8859-3"},
    {"csisolatin4", "iso-8859-4"}, {"iso-ir-110", "iso-8859-4"}, {"iso8859-4", "iso-8859-4"},
    {"iso88594", "iso-8859-4"}, {"iso_8859-4", "iso-8859-4"}, {"iso_8859-4:1988", "iso-8859-4"},
    {"latin4", "iso-8859-4"}, {"l4", "iso-8859-4"},
    {"csisolatincyrillic", "iso-8859-5"}, {"cyrillic", "iso-8859-5"}, {"iso-ir-144", "iso-8859-5"},
    {"iso8859-5", "iso-8859-5"}, {"iso88595", "iso-8859-5"}, {"iso_8859-5", "iso-8859-5"},
    {"iso_8859-5:1988", "iso-8859-5"},
    {"arabic", "iso-8859-6"}, {"asmo-708", "iso-8859-6"}, {"csiso88596e", "iso-8859-6"},
    {"csiso88596i", "iso-8859-6"}, {"csisolatinarabic", "iso-8859-6"}, {"ecma-114", "iso-8859-6"},
    {"iso-8859-6-e", "iso-8859-6"}, {"iso-8859-6-i", "iso-8859-6"}, {"iso-ir-127", "iso-8859-6"},
    {"iso8859-6", "iso-8859-6"}, {"iso88596", "iso-8859-6"}, {"iso_8859-6", "iso-8859-6"},
    {"iso_8859-6:1987", "iso-8859-6"},
    {"csisolatingreek", "iso-8859-7"}, {"ecma-118", "iso-8859-7"}, {"elot_928", "iso-8859-7"},
    {"greek", "iso-8859-7"}, {"greek8", "iso-8859-7"}, {"iso-ir-126", "iso-8859-7"},
    {"iso8859-7", "iso-8859-7"}, {"iso88597", "iso-8859-7"}, {"iso_8859-7", "iso-8859-7"},
    {"iso_8859-7:1987", "iso-8859-7"}, {"sun_eu_greek", "iso-8859-7"},
    {"csiso88598e", "iso-8859-8"}, {"csisolatinhebrew", "iso-8859-8"}, {"hebrew", "iso-8859-8"},
    {"iso-8859-8-e", "iso-8859-8"}, {"iso-ir-138", "iso-8859-8"}, {"iso8859-8", "iso-8859-8"},
    {"iso88598", "iso-8859-8"}, {"iso_8859-8", "iso-8859-8"}, {"iso_8859-8:1988", "iso-8859-8"},
    {"visual", "iso-8859-8"},
    {"csiso88598i", "iso-8859-8-i"}, {"logical", "iso-8859-8-i"},
    {"csisolatin6", "iso-8859-10"}, {"iso-ir-157", "iso-8859-10"}, {"iso8859-10", "iso-8859-10"},
    {"iso885910", "iso-8859-10"}, {"l6", "iso-8859-10"}, {"latin6", "iso-8859-10"},
    {"iso8859-13", "iso-8859-13"}, {"iso885913", "iso-8859-13"},
    {"iso8859-14", "iso-8859-14"}, {"iso885914", "iso-8859-14"},
    {"csisolatin9", "iso-8859-15"}, {"iso8859-15", "iso-8859-15"}, {"iso885915", "iso-8859-15"},
    {"iso_8859-15", "iso-8859-15"}, {"l9", "iso-8859-15"},
    {"csmacintosh", "macintosh"}, {"mac", "macintosh"}, {"x-mac-roman", "macintosh"},
    {"x-mac-ukrainian", "x-mac-cyrillic"},
    {"csshiftjis", "shift_jis"}, {"ms932", "shift_jis"}, {"ms_kanji", "shift_jis"},
    {"shift-jis", "shift_jis"}, {"sjis", "shift_jis"}, {"windows-31j", "shift_jis"},
    {"x-sjis", "shift_jis"},
    {"cseucpkdfmtjapanese", "euc-jp"}, {"x-euc-jp", "euc-jp"}, {"csiso2022jp", "iso-2022-jp"},
    {"chinese", "gbk"}, {"csgb2312", "gbk"}, {"csiso58gb231280", "gbk"}, {"gb2312", "gbk"},
    {"gb_2312", "gbk"}, {"gb_2312-80", "gbk"}, {"iso-ir-58", "gbk"}, {"x-gbk", "gbk"},
    {"big5-hkscs", "big5"}, {"cn-big5", "big5"}, {"csbig5", "big5"}, {"x-x-big5", "big5"},
    {"cseuckr", "euc-kr"}, {"csksc56011987", "euc-kr"}, {"iso-ir-149", "euc-kr"},
    {"korean", "euc-kr"}, {"ks_c_5601-1987", "euc-kr"}, {"ks_c_5601-1989", "euc-kr"},
    {"ksc5601", "euc-kr"}, {"ksc_5601", "euc-kr"}, {"windows-949", "euc-kr"},
    {"utf-16", "utf-16le"}, {"unicode", "utf-16le"}, {"ucs-2", "utf-16le"}, {"iso-10646-ucs-2", "utf-16le"},
    {"unicodefeff", "utf-16le"}, {"csunicode", "utf-16le"}, {"unicodefffe", "utf-16be"},
};

const Charset* ByName(std::string_view name) noexcept {
  for (const Charset& charset : kCharsets)
    if (charset.name == name) return &charset;
  return nullptr;
}

}  // namespace

std::span<const Charset> Charsets() noexcept { return kCharsets; }

const Charset* CharsetByLabel(std::string_view label) noexcept {
  label = TrimHtmlSpace(label);
  char lower[32];
  if (label.size() > sizeof lower) return nullptr;
  for (std::size_t i = 0; i < label.size(); ++i)
    lower[i] = LowerAscii(label[i]);
  const std::string_view key(lower, label.size());
  if (const Charset* own = ByName(key)) return own;
  for (const Label& entry : kLabels)
    if (entry.label == key) return ByName(entry.name);
  return nullptr;
}

const Charset* CharsetByCodePage(unsigned codePage) noexcept {
  for (const Charset& charset : kCharsets)
    if (charset.codePage == codePage) return &charset;
  return nullptr;
}

const Charset* CharsetOfContentType(std::string_view contentType) {
  std::string lower(contentType);
  for (char& c : lower) c = LowerAscii(c);
  // The first "charset" followed by "=", as in "text/html; charset=utf-8".
  for (std::size_t at = 0; (at = lower.find("charset", at)) != std::string::npos;) {
    std::size_t pos = lower.find_first_not_of(" \t", at += 7);
    if (pos == std::string::npos || lower[pos] != '=') continue;
    pos = lower.find_first_not_of(" \t", pos + 1);
    if (pos == std::string::npos) return nullptr;
    const bool quoted = lower[pos] == '"' || lower[pos] == '\'';
    if (quoted) ++pos;
    const std::size_t end = lower.find_first_of(quoted ? "\"'" : "; \t", pos);
    return CharsetByLabel(std::string_view(lower).substr(pos, end == std::string::npos ? end : end - pos));
  }
  return nullptr;
}

}  // namespace pelmet
