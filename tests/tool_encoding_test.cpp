// Pages in the encodings they declare, and queries in the code page the page
// (or --codepage) names, run through the tool as a user would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/encoding_standard.hpp"
#include "support/run_tool.hpp"

namespace {

using nlohmann::json;
using pelmet::testing_support::RunComponentTool;
using pelmet::testing_support::RunToolOnPipe;
using pelmet::testing_support::WriteTempPage;

std::string Form(const std::string& valueBytes) {
  return "<form action=\"/a\"><input name=\"q\" value=\"" + valueBytes + "\"></form>";
}

// UTF-16 code units of ASCII text and of a few other characters.
std::string Utf16(const std::u16string& text, bool littleEndian) {
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

struct Row {
  const char* what;
  std::string page;        // the page's bytes
  std::string options;     // before the file
  const char* encoding;    // what the JSON says of it
  const char* source;
  int codePage;
  const char* value;       // the control's value, as UTF-8
  const char* query;
};

TEST(ToolEncoding, PagesAreReadInTheirEncodingAndQueriesFollowThem) {
  const std::string padding(1100, ' ');
  const Row rows[] = {
      {"latin1 means windows-1252", Form("caf\xE9"), "--encoding latin1", "windows-1252", "command-line", 1252,
       "caf\xC3\xA9", "q=caf%E9"},
      {"windows-1252's 0x81 is U+0081", "<meta charset=\"iso-8859-1\">" + Form("\x80\x81"), "", "windows-1252",
       "meta", 1252, "\xE2\x82\xAC\xC2\x81", "q=%80%81"},
      {"windows-1251 from <meta charset>", "<meta charset=\"windows-1251\">" + Form("\xCF\xF0\xE8\xE2\xE5\xF2"), "",
       "windows-1251", "meta", 1251, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "q=%CF%F0%E8%E2%E5%F2"},
      {"Shift_JIS trail bytes stay in their characters",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">" + Form("\x95\x5C\x8E\xA6{"),
       "", "shift_jis", "meta", 932, "\xE8\xA1\xA8\xE7\xA4\xBA{", "q=%95%5C%8E%A6%7B"},
      {"EUC-KR", Form("\xC7\xD1\xB1\xB9"), "--encoding korean", "euc-kr", "command-line", 949,
       "\xED\x95\x9C\xEA\xB5\xAD", "q=%C7%D1%B1%B9"},
      {"GB18030, a lone 0x80 the euro sign", "<meta charset=gb18030>" + Form("\xD6\xD0\xCE\xC4\x80"), "", "gb18030",
       "meta", 54936, "\xE4\xB8\xAD\xE6\x96\x87\xE2\x82\xAC", "q=%D6%D0%CE%C4%A2%E3"},
      {"UTF-16LE: the mark wins over <meta>, queries in UTF-8",
       Utf16(u"<meta charset=\"windows-1251\"><form action=\"/a\"><input name=\"q\" value=\"\u00E9\u4E2D\"></form>",
             true),
       "", "utf-16le", "byte-order-mark", 65001, "\xC3\xA9\xE4\xB8\xAD", "q=%C3%A9%E4%B8%AD"},
      {"UTF-16BE: the mark wins over --encoding",
       Utf16(u"<form action=\"/a\"><input name=\"q\" value=\"\u0416\"></form>", false), "--encoding cp1251",
       "utf-16be", "byte-order-mark", 65001, "\xD0\x96", "q=%D0%96"},
      {"the UTF-8 mark wins over <meta>", "\xEF\xBB\xBF<meta charset=cp1251>" + Form("\xD0\x96"), "", "utf-8",
       "byte-order-mark", 65001, "\xD0\x96", "q=%D0%96"},
      {"a <meta> beyond the first 1024 bytes counts for nothing",
       "<p>" + padding + "</p><meta charset=\"windows-1251\">" + Form("\xD0\x96"), "", "utf-8", "default", 65001,
       "\xD0\x96", "q=%D0%96"},
      {"--codepage overrides the page's", "<meta charset=windows-1251>" + Form("\xC6"), "--codepage 65001",
       "windows-1251", "meta", 65001, "\xD0\x96", "q=%D0%96"},
      {"a character the code page lacks is %3F", "<meta charset=windows-1251>" + Form("\xC6"), "--codepage 1253",
       "windows-1251", "meta", 1253, "\xD0\x96", "q=%3F"},
      // 0xA6 is KOI8-U's Ukrainian i, a box drawing in KOI8-R.
      {"KOI8-U, not KOI8-R", Form("\xA6\xA4"), "--encoding koi8-u", "koi8-u", "command-line", 21866,
       "\xD1\x96\xD1\x94", "q=%A6%A4"},
      {"ISO-2022-JP has no code page here: queries in UTF-8", Form("\x1B$BF|\x1B(B"), "--encoding iso-2022-jp",
       "iso-2022-jp", "command-line", 65001, "\xE6\x97\xA5", "q=%E6%97%A5"},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string path = WriteTempPage("encoding" + std::to_string(n++) + ".html", row.page);
    // A mapped file and a pipe are read alike.
    for (const bool pipe : {false, true}) {
      const auto result = pipe ? RunToolOnPipe("cat " + path, "--rules component --json " + row.options + " -", "2>/dev/null")
                               : RunComponentTool("--json " + row.options + ' ' + path, "2>/dev/null");
      ASSERT_EQ(result.status, 0) << result.out;
      const json document = json::parse(result.out);
      EXPECT_EQ(document["encoding"]["name"], row.encoding);
      EXPECT_EQ(document["encoding"]["source"], row.source);
      EXPECT_EQ(document["codepage"], row.codePage);
      ASSERT_EQ(document["forms"].size(), 1u);
      EXPECT_EQ(document["forms"][0]["elements"][0]["value"], row.value);
      EXPECT_EQ(document["forms"][0]["query"], row.query);
    }
  }
}

TEST(ToolEncoding, ReadableOutputNamesTheEncodingAndItsSource) {
  const std::string page = WriteTempPage("heading.html", "<meta charset=\"koi8-r\">" + Form("\xF0"));
  const auto result = RunComponentTool(page);
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(result.out.rfind("Page encoding: koi8-r (from its <meta> tag); queries in code page 20866\n\n", 0), 0u)
      << result.out;
  EXPECT_NE(result.out.find("TEXT \"q\" = \"\xD0\x9F\""), std::string::npos) << result.out;
  // A UTF-8 page read by default says nothing of it.
  const auto plain = RunComponentTool(WriteTempPage("plain.html", Form("x")));
  EXPECT_EQ(plain.out.rfind("Form 1", 0), 0u) << plain.out;
}

// Every label of the Encoding Standard is taken by --encoding and names its
// encoding.
TEST(ToolEncoding, EveryLabelOfTheStandardIsTakenByEncoding) {
  const std::string page = WriteTempPage("label.html", Form("x"));
  std::size_t labels = 0;
  for (const auto& encoding : pelmet::testing_support::StandardEncodings()) {
    for (const std::string& label : encoding.labels) {
      SCOPED_TRACE(label);
      ++labels;
      const auto result = RunComponentTool("--json --encoding '" + label + "' " + page, "2>/dev/null");
      ASSERT_EQ(result.status, 0) << result.out;
      const json document = json::parse(result.out);
      EXPECT_EQ(document["encoding"]["name"], encoding.name);
      EXPECT_EQ(document["encoding"]["source"], "command-line");
    }
  }
  EXPECT_GE(labels, 200u);
}

// --set values come from the terminal: UTF-8 whatever the page's encoding.
TEST(ToolEncoding, SetValuesAreUtf8OnAnyPage) {
  const std::string page = WriteTempPage("set.html", "<meta charset=\"windows-1251\">" + Form(""));
  const auto result = RunComponentTool("--json --form 1 --set 'q=\xD0\x96\xC3\xA9' " + page, "2>/dev/null");
  ASSERT_EQ(result.status, 0) << result.out;
  const json form = json::parse(result.out)["forms"][0];
  EXPECT_EQ(form["elements"][0]["value"], "\xD0\x96\xC3\xA9");
  EXPECT_EQ(form["query"], "q=%C6%3F");  // Windows-1251 has no é
}

// Escaping in the code pages of Windows systems, byte for byte.
TEST(ToolEncoding, EveryAnsiCodePageEscapesItsOwnCharacters) {
  struct CodePageRow {
    int codePage;
    const char* value;  // UTF-8
    const char* query;
  } rows[] = {
      {874, "\xE0\xB8\x81", "q=%A1"},                 // Thai ko kai
      {932, "\xEF\xBD\xB1\xE2\x84\xA2", "q=%B1%3F"},  // halfwidth katakana a; no trade mark sign
      {936, "\xE2\x82\xAC\xE4\xB8\xAD", "q=%80%D6%D0"},
      {949, "\xED\x95\x9C", "q=%C7%D1"},
      {950, "\xE4\xB8\xAD", "q=%A4%A4"},
      {1250, "\xC5\x99", "q=%F8"},                    // r with caron
      {1252, "\xE2\x82\xAC\xC2\x81\xC2\x80", "q=%80%81%3F"},
      {1253, "\xCE\xA9", "q=%D9"},
      {1254, "\xC4\x9F", "q=%F0"},
      {1255, "\xD7\x90", "q=%E0"},
      {1256, "\xD8\xB9", "q=%DA"},
      {1257, "\xC5\xA1", "q=%F0"},
      {1258, "\xE1\xBB\xA0", "q=%3F"},                // no precomposed O with horn and tilde: no best fit
      // Where Windows' tables and the standard's part, Windows' hold.
      {932, "\xC2\x80", "q=%80"},
      {932, "\xEF\xA3\xB0", "q=%A0"},               // U+F8F0
      {1253, "\xC2\xAA", "q=%3F"},                   // no feminine ordinal in Greek
      {1253, "\xEF\xA3\xB9", "q=%AA"},              // U+F8F9
      {1255, "\xD6\xBA", "q=%CA"},                   // holam haser for vav
      {1257, "\xEF\xA3\xBD", "q=%A5"},              // U+F8FD
      {65001, "\xF0\x9F\x98\x80", "q=%F0%9F%98%80"},
      {28606, "\xC8\x98", "q=%AA"},                   // ISO-8859-16's S with comma below
      {54936, "\xF0\x9F\x98\x80", "q=%94%39%FC%36"},  // four bytes
  };
  for (const CodePageRow& row : rows) {
    SCOPED_TRACE(row.codePage);
    const std::string page = WriteTempPage("cp.html", "<meta charset=utf-8>" + Form(row.value));
    const auto result = RunComponentTool("--json --codepage " + std::to_string(row.codePage) + ' ' + page, "2>/dev/null");
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(json::parse(result.out)["forms"][0]["query"], row.query);
  }
}

}  // namespace
