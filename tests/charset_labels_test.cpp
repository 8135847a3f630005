// Charset labels to Windows code pages and back.
#include "pelmet/charset_labels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "support/encoding_standard.hpp"

namespace pelmet {
namespace {

using testing_support::StandardEncodings;

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Every label of the standard's table, in any case and with white space
// around it, names its encoding.
TEST(CharsetLabels, EveryLabelOfTheEncodingStandardNamesItsEncoding) {
  const auto encodings = StandardEncodings();
  ASSERT_GE(encodings.size(), 40u);
  std::size_t labels = 0;
  for (const auto& encoding : encodings) {
    for (const std::string& label : encoding.labels) {
      SCOPED_TRACE(label);
      ++labels;
      const Charset* found = CharsetByLabel(label);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->name, encoding.name);
      EXPECT_EQ(CharsetByLabel(UpperAscii(label)), found);
      EXPECT_EQ(CharsetByLabel("\t" + label + "\f "), found);
    }
  }
  EXPECT_GE(labels, 200u);
}

// Each encoding's Windows code page identifier, from Microsoft's list of
// code page identifiers: the numbers Windows' conversion functions take
// (20932 for EUC-JP, 949 for the standard's EUC-KR, which is Windows'
// Unified Hangul Code, 50000 for x-user-defined). Windows has none for
// ISO-8859-10, -14 and -16: theirs continue the 2859x row. Replacement has
// none (0).
const std::map<std::string, unsigned, std::less<>> kWindowsCodePages = {
    {"utf-8", 65001},        {"ibm866", 866},          {"iso-8859-2", 28592},     {"iso-8859-3", 28593},
    {"iso-8859-4", 28594},   {"iso-8859-5", 28595},    {"iso-8859-6", 28596},     {"iso-8859-7", 28597},
    {"iso-8859-8", 28598},   {"iso-8859-8-i", 38598},  {"iso-8859-10", 28600},    {"iso-8859-13", 28603},
    {"iso-8859-14", 28604},  {"iso-8859-15", 28605},   {"iso-8859-16", 28606},    {"koi8-r", 20866},
    {"koi8-u", 21866},       {"macintosh", 10000},     {"windows-874", 874},      {"windows-1250", 1250},
    {"windows-1251", 1251},  {"windows-1252", 1252},   {"windows-1253", 1253},    {"windows-1254", 1254},
    {"windows-1255", 1255},  {"windows-1256", 1256},   {"windows-1257", 1257},    {"windows-1258", 1258},
    {"x-mac-cyrillic", 10007}, {"gbk", 936},           {"gb18030", 54936},        {"big5", 950},
    {"euc-jp", 20932},       {"iso-2022-jp", 50220},   {"shift_jis", 932},        {"euc-kr", 949},
    {"utf-16be", 1201},      {"utf-16le", 1200},       {"x-user-defined", 50000}, {"replacement", 0},
};

// Every encoding has its Windows number, and that number gives the encoding
// back (but 0, which names none).
TEST(CharsetLabels, EveryEncodingHasItsWindowsCodePage) {
  std::size_t read = 0;
  for (const auto& encoding : StandardEncodings()) {
    SCOPED_TRACE(encoding.name);
    ++read;
    const auto number = kWindowsCodePages.find(encoding.name);
    ASSERT_NE(number, kWindowsCodePages.end()) << "no Windows code page known for it";
    const Charset* charset = CharsetByLabel(encoding.name);
    ASSERT_NE(charset, nullptr);
    EXPECT_EQ(charset->codePage, number->second);
    EXPECT_EQ(CharsetByCodePage(number->second), number->second == 0 ? nullptr : charset);
  }
  EXPECT_EQ(read, kWindowsCodePages.size());
}

TEST(CharsetLabels, LabelsAndTheirCodePages) {
  const struct {
    const char* label;
    const char* name;
    unsigned codePage;
  } cases[] = {
      {"UTF-8", "utf-8", 65001},          {" utf8\t", "utf-8", 65001},
      {"Windows-1251", "windows-1251", 1251}, {"cp1251", "windows-1251", 1251},
      {"ISO-8859-1", "windows-1252", 1252},   {"us-ascii", "windows-1252", 1252},
      {"koi8-r", "koi8-r", 20866},        {"Shift_JIS", "shift_jis", 932},
      {"gb2312", "gbk", 936},             {"utf-16", "utf-16le", 1200},
  };
  for (const auto& c : cases) {
    const Charset* found = CharsetByLabel(c.label);
    ASSERT_NE(found, nullptr) << c.label;
    EXPECT_EQ(found->name, c.name) << c.label;
    EXPECT_EQ(found->codePage, c.codePage) << c.label;
  }
}

// Each encoding's name as the standard writes it, which a form's
// "_charset_" field sends.
TEST(CharsetLabels, StandardNamesAreWrittenAsTheStandardWritesThem) {
  std::ifstream in(testing_support::EncodingStandardFile("encodings.json"));
  ASSERT_TRUE(in);
  std::size_t names = 0;
  for (const auto& group : nlohmann::json::parse(in)) {
    for (const auto& encoding : group.at("encodings")) {
      const std::string written = encoding.at("name").get<std::string>();
      const Charset* charset = CharsetByLabel(written);
      ASSERT_NE(charset, nullptr) << written;
      EXPECT_EQ(StandardName(*charset), written);
      ++names;
    }
  }
  EXPECT_EQ(names, Charsets().size());
}

TEST(CharsetLabels, UnknownLabels) {
  for (const char* label : {"", "utf-9", "windows-1251x", "x", "a-label-much-longer-than-any-known-one"})
    EXPECT_EQ(CharsetByLabel(label), nullptr) << label;
}

TEST(CharsetLabels, CodePagesGiveTheirNames) {
  EXPECT_EQ(CharsetByCodePage(1251)->name, "windows-1251");
  EXPECT_EQ(CharsetByCodePage(65001)->name, "utf-8");
  EXPECT_EQ(CharsetByCodePage(12345), nullptr);
}

TEST(CharsetLabels, ContentTypeCharsetParameter) {
  const struct {
    const char* contentType;
    const char* name;  // null: no charset known
  } cases[] = {
      {"text/html; charset=windows-1251", "windows-1251"},
      {"TEXT/HTML;CHARSET=UTF-8", "utf-8"},
      {"text/html; charset = \"koi8-r\"", "koi8-r"},
      {"text/html; charset='Shift_JIS'; q=1", "shift_jis"},
      {"text/html; x-charset; charset=latin1", "windows-1252"},  // the first "charset" without "=" is passed over
      {"text/html", nullptr},
      {"text/html; charset=", nullptr},
      {"text/html; charset=no-such-encoding", nullptr},
  };
  for (const auto& c : cases) {
    const Charset* found = CharsetOfContentType(c.contentType);
    if (!c.name) {
      EXPECT_EQ(found, nullptr) << c.contentType;
    } else {
      ASSERT_NE(found, nullptr) << c.contentType;
      EXPECT_EQ(found->name, c.name) << c.contentType;
    }
  }
}

}  // namespace
}  // namespace pelmet
