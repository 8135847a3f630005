// The URL encoder: which characters pass, how the rest are escaped, and how
// each code page writes characters beyond ASCII.
#include "submit/url_encoder.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pelmet/code_page.hpp"

namespace pelmet {
namespace {

Text UrlEncode(TextView text, const CodePage& codePage) {
  Text out;
  submit::AppendUrlEncoded(text, codePage, out);
  return out;
}

// The encoder's output is ASCII; comparing it as std::string keeps failure
// messages readable.
std::string Encode(TextView text, const CodePage& codePage = Utf8()) {
  const Text encoded = UrlEncode(text, codePage);
  std::string ascii;
  for (char16_t c : encoded) {
    EXPECT_LT(c, 0x80) << "non-ASCII output unit";
    ascii.push_back(static_cast<char>(c));
  }
  return ascii;
}

std::string Hex(unsigned byte) {
  static const char kDigits[] = "0123456789ABCDEF";
  return {'%', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

TEST(UrlEncoder, EmptyTextGivesEmptyText) { EXPECT_EQ(Encode(u""), ""); }

TEST(UrlEncoder, EveryGroupOfTheUnreservedSetPasses) {
  for (TextView group : {TextView(u"abcdefghijklmnopqrstuvwxyz"), TextView(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                         TextView(u"0123456789"), TextView(u"$-_.!*'(),\"")}) {
    const Text expected(group);
    EXPECT_EQ(UrlEncode(group, Utf8()), expected);
    EXPECT_EQ(UrlEncode(group, Windows1252()), expected);
  }
}

// Every ASCII code checked against the set written out by hand: catches a
// range that is one too wide or a mark that slipped in or out.
TEST(UrlEncoder, EachAsciiCharacterPassesOrIsEscapedExactly) {
  const std::string passing =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789$-_.!*'(),\"";
  for (unsigned code = 0; code < 0x80; ++code) {
    const char16_t unit = static_cast<char16_t>(code);
    const bool passes = passing.find(static_cast<char>(code)) != std::string::npos;
    const std::string expected = passes ? std::string(1, static_cast<char>(code)) : Hex(code);
    EXPECT_EQ(Encode(TextView(&unit, 1)), expected) << "code " << code;
    EXPECT_EQ(Encode(TextView(&unit, 1), Windows1252()), expected) << "code " << code;
  }
}

struct Case {
  std::u16string input;
  std::string utf8;
  std::string windows1252;
};

class EncodedText : public testing::TestWithParam<Case> {};

TEST_P(EncodedText, UnderBothCodePages) {
  EXPECT_EQ(Encode(GetParam().input, Utf8()), GetParam().utf8);
  EXPECT_EQ(Encode(GetParam().input, Windows1252()), GetParam().windows1252);
}

INSTANTIATE_TEST_SUITE_P(
    Ascii, EncodedText,
    testing::Values(
        // "+" would read back as a space, so it is escaped; "=" and "&" would split pairs.
        Case{u"1+1=2", "1%2B1%3D2", "1%2B1%3D2"},
        Case{u"a b", "a%20b", "a%20b"},  // space is %20, never "+"
        Case{u"say \"hi\"", "say%20\"hi\"", "say%20\"hi\""},
        Case{u"\r\n\t", "%0D%0A%09", "%0D%0A%09"},
        Case{std::u16string(u"a\0b", 3), "a%00b", "a%00b"},
        Case{u"#%&/:;=?@[]~", "%23%25%26%2F%3A%3B%3D%3F%40%5B%5D%7E",
             "%23%25%26%2F%3A%3B%3D%3F%40%5B%5D%7E"},
        // The neighbours of each letter and digit range.
        Case{u"`{@[/:", "%60%7B%40%5B%2F%3A", "%60%7B%40%5B%2F%3A"},
        Case{u"\x7F", "%7F", "%7F"}));

INSTANTIATE_TEST_SUITE_P(
    BeyondAscii, EncodedText,
    testing::Values(
        Case{u"\u00E9", "%C3%A9", "%E9"},                  // é: upper-case hex digits
        Case{u"caf\u00E9 au lait", "caf%C3%A9%20au%20lait", "caf%E9%20au%20lait"},
        Case{u"\u00A0\u00FF", "%C2%A0%C3%BF", "%A0%FF"},  // ends of 1252's Latin-1 half
        Case{u"\u0080", "%C2%80", "%3F"},                  // a C1 control 1252 leaves out
        Case{u"\u20AC", "%E2%82%AC", "%80"},               // €
        Case{u"\u07FF\u0800", "%DF%BF%E0%A0%80", "%3F%3F"},  // UTF-8 length steps
        Case{u"\uFFFD\uFFFF", "%EF%BF%BD%EF%BF%BF", "%3F%3F"},
        Case{u"\u3042", "%E3%81%82", "%3F"},  // あ: one escape per byte
        // No best fit: these have ASCII look-alikes that must not be used.
        Case{u"\u0100\u0131\uFF21\u2212", "%C4%80%C4%B1%EF%BC%A1%E2%88%92", "%3F%3F%3F%3F"}));

INSTANTIATE_TEST_SUITE_P(
    Surrogates, EncodedText,
    testing::Values(
        // A valid pair is one character: four bytes in UTF-8, one "?" in 1252.
        Case{u"\U0001F600", "%F0%9F%98%80", "%3F"},
        Case{u"\U00010000\U0010FFFF", "%F0%90%80%80%F4%8F%BF%BF", "%3F%3F"},
        Case{u"x\U0001F600y", "x%F0%9F%98%80y", "x%3Fy"},
        // Lone halves: at the end, at the start, reversed, a high before a pair.
        Case{std::u16string{u'a', 0xD800}, "a%3F", "a%3F"},
        Case{std::u16string{0xDC00, u'b'}, "%3Fb", "%3Fb"},
        Case{std::u16string{0xDC00, 0xD800}, "%3F%3F", "%3F%3F"},
        Case{std::u16string{0xD800, 0xD83D, 0xDE00}, "%3F%F0%9F%98%80", "%3F%3F"},
        Case{std::u16string{0xDBFF, u'z', 0xDFFF}, "%3Fz%3F", "%3Fz%3F"}));

// Windows-1252 is a single-byte code page: exactly 256 characters have a
// byte, each byte stands for exactly one of them, ASCII and the Latin-1 half
// are their own bytes, and nothing beyond the Basic Multilingual Plane has
// one. A table entry that is missing, doubled or moved breaks this.
TEST(CodePage, Windows1252IsOneByteForEachOf256Characters) {
  std::map<unsigned, char32_t> byteOwner;
  for (char32_t c = 0; c <= 0x10FFFF; c = c == 0xFFFF ? 0x10000 : c + (c < 0x10000 ? 1 : 0x1000)) {
    std::string bytes;
    if (!Windows1252().Encode(c, bytes)) {
      EXPECT_TRUE(bytes.empty());
      continue;
    }
    ASSERT_EQ(bytes.size(), 1u) << "U+" << std::hex << unsigned(c);
    const unsigned byte = static_cast<unsigned char>(bytes[0]);
    EXPECT_TRUE(byteOwner.emplace(byte, c).second)
        << "byte " << std::hex << byte << " for U+" << unsigned(c) << " and U+" << unsigned(byteOwner[byte]);
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      EXPECT_EQ(byte, unsigned(c));
    }
    EXPECT_LT(c, 0x10000u);
  }
  EXPECT_EQ(byteOwner.size(), 256u);
}

// A few characters of the 0x80-0x9F row whose bytes are well known (the
// euro sign, typographic quotes, the trade mark sign, Y with diaeresis), and
// the five bytes Windows leaves unassigned, which stand for the C1 controls
// of the same number.
TEST(UrlEncoder, Windows1252HighRowLandmarks) {
  struct Row {
    char16_t character;
    unsigned byte;
  };
  const Row rows[] = {{0x20AC, 0x80}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94},
                      {0x2122, 0x99}, {0x0178, 0x9F}, {0x0081, 0x81}, {0x008D, 0x8D}, {0x008F, 0x8F},
                      {0x0090, 0x90}, {0x009D, 0x9D}};
  for (const Row& row : rows)
    EXPECT_EQ(Encode(TextView(&row.character, 1), Windows1252()), Hex(row.byte)) << "byte " << row.byte;
}

TEST(UrlEncoder, Windows1252HasNoByteForTheOtherC1Controls) {
  for (char16_t c = 0x80; c <= 0x9F; ++c) {
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) continue;
    EXPECT_EQ(Encode(TextView(&c, 1), Windows1252()), "%3F") << "U+" << std::hex << unsigned(c);
  }
}

TEST(UrlEncoder, Windows1252LatinHalfIsItsOwnByte) {
  for (char16_t c = 0xA0; c <= 0xFF; ++c)
    EXPECT_EQ(Encode(TextView(&c, 1), Windows1252()), Hex(c));
}

TEST(UrlEncoder, AppendsBehindWhatTheOutputHeld) {
  Text out = u"q=";
  submit::AppendUrlEncoded(u"a b", Utf8(), out);
  submit::AppendUrlEncoded(u"\u00E9", Windows1252(), out);
  EXPECT_EQ(out, u"q=a%20b%E9");
}

// A long text with every kind of character, so runs and escapes alternate
// across many growth steps of the output.
TEST(UrlEncoder, LongMixedText) {
  const std::u16string piece = u"ab c\u00E9\U0001F600+";
  const std::string encodedPiece = "ab%20c%C3%A9%F0%9F%98%80%2B";
  std::u16string input;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    input += piece;
    expected += encodedPiece;
  }
  EXPECT_EQ(Encode(input), expected);
}

TEST(BuiltInCodePage, OneForEachNumber) {
  EXPECT_EQ(BuiltInCodePage(1252), &Windows1252());
  EXPECT_EQ(BuiltInCodePage(65001), &Utf8());
  EXPECT_EQ(BuiltInCodePage(932), BuiltInCodePage(932));
  EXPECT_NE(BuiltInCodePage(932), nullptr);
  EXPECT_EQ(BuiltInCodePage(0), nullptr);
  EXPECT_EQ(BuiltInCodePage(12345), nullptr);
}

TEST(CodePage, Utf8RefusesSurrogatesAndValuesBeyondUnicode) {
  std::string bytes = "keep";
  EXPECT_FALSE(Utf8().Encode(0xD800, bytes));
  EXPECT_FALSE(Utf8().Encode(0xDFFF, bytes));
  EXPECT_FALSE(Utf8().Encode(0x110000, bytes));
  EXPECT_FALSE(Windows1252().Encode(0x110000, bytes));
  EXPECT_EQ(bytes, "keep");  // a refusal appends nothing
}

}  // namespace
}  // namespace pelmet
