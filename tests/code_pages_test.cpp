// The code pages queries are escaped in, held to the Encoding Standard's
// indexes: every byte of each single-byte encoding, and characters of each
// multi-byte one at the bytes its index places them; and to Windows' own
// tables where the ANSI code pages part from the standard.
#include "pelmet/encodings/code_pages.hpp"
#include "pelmet/code_page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pelmet/charset_labels.hpp"
#include "support/encoding_standard.hpp"

namespace pelmet {
using encodings::CodePageInfo;
using encodings::KnownCodePages;
namespace {

using testing_support::IsSingleByte;
using testing_support::SingleByteIndexName;
using testing_support::StandardEncodings;
using testing_support::StandardIndex;

std::string Hex(const std::string& bytes) {
  std::string out;
  char digits[4];
  for (const unsigned char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", byte);
    out += digits;
  }
  return out.empty() ? "nothing" : out;
}

std::string CodePointName(char32_t codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
  return name;
}

// The bytes code page `number` escapes the character in, or nullopt when it
// has none.
std::optional<std::string> Escaped(unsigned number, char32_t codePoint) {
  const CodePage* codePage = BuiltInCodePage(number);
  if (!codePage) return std::nullopt;
  std::string bytes;
  if (!codePage->Encode(codePoint, bytes)) return std::nullopt;
  return bytes;
}

const CodePageInfo* KnownCodePage(unsigned number) {
  const auto known = KnownCodePages();
  const auto found = std::find_if(known.begin(), known.end(), [&](const CodePageInfo& info) { return info.number == number; });
  return found == known.end() ? nullptr : &*found;
}

// Each code page is the one its encoding's label gives, and comes in
// ascending order.
TEST(CodePages, EachIsTheCodePageOfItsEncoding) {
  unsigned before = 0;
  for (const CodePageInfo& info : KnownCodePages()) {
    SCOPED_TRACE(info.number);
    EXPECT_GT(info.number, before);
    before = info.number;
    const Charset* charset = CharsetByLabel(info.name);
    ASSERT_NE(charset, nullptr) << info.name;
    EXPECT_EQ(charset->name, info.name);
    EXPECT_EQ(charset->codePage, info.number);
    EXPECT_NE(BuiltInCodePage(info.number), nullptr);
  }
  EXPECT_EQ(BuiltInCodePage(12345), nullptr);
  // UTF-16 pages and replacement ones send UTF-8; ISO-2022-JP's characters
  // do not stand on their own.
  for (const unsigned none : {0u, 1200u, 1201u, 50220u}) EXPECT_EQ(BuiltInCodePage(none), nullptr) << none;
}

// For every single-byte encoding of the standard: its label's code page is
// one of the list, and it escapes each character of the encoding's index
// in that character's byte.
TEST(CodePages, SingleByteCodePagesEscapeEveryCharacterOfTheirIndex) {
  std::size_t encodings = 0;
  for (const auto& encoding : StandardEncodings()) {
    if (!IsSingleByte(encoding)) continue;
    SCOPED_TRACE(encoding.name);
    ++encodings;
    const Charset* charset = CharsetByLabel(encoding.name);
    ASSERT_NE(charset, nullptr);
    ASSERT_NE(KnownCodePage(charset->codePage), nullptr) << charset->codePage;
    std::string wrong;
    auto check = [&](char32_t codePoint, unsigned byte) {
      const auto bytes = Escaped(charset->codePage, codePoint);
      if (bytes != std::string(1, static_cast<char>(byte)))
        wrong += ' ' + CodePointName(codePoint) + ": " + (bytes ? Hex(*bytes) : "nothing") + " for " +
                 Hex(std::string(1, static_cast<char>(byte)));
    };
    for (const auto& [pointer, codePoint] : StandardIndex(SingleByteIndexName(encoding.name)))
      check(codePoint, pointer + 0x80);
    EXPECT_EQ(wrong, "") << "code page " << charset->codePage;
  }
  EXPECT_EQ(encodings, 28u);
}

// The bytes of a multi-byte encoding's character, worked out from its index
// the way the standard's encoders do.
using ByteRule = std::string (*)(const std::map<unsigned, char32_t>& index, char32_t codePoint);

// The index's first pointer for the character at or after `from` and outside
// [skipFrom, skipTo], or nullopt.
std::optional<unsigned> PointerOf(const std::map<unsigned, char32_t>& index, char32_t codePoint, unsigned from = 0,
                                  unsigned skipFrom = 1, unsigned skipTo = 0) {
  for (const auto& [pointer, mapped] : index)
    if (mapped == codePoint && pointer >= from && !(pointer >= skipFrom && pointer <= skipTo)) return pointer;
  return std::nullopt;
}

std::string Bytes(std::initializer_list<unsigned> bytes) {
  std::string out;
  for (const unsigned byte : bytes) out.push_back(static_cast<char>(byte));
  return out;
}

std::string ShiftJisBytes(const std::map<unsigned, char32_t>& index, char32_t codePoint) {
  const auto pointer = PointerOf(index, codePoint, 0, 8272, 8835);  // pointers 8272-8835 are decoding only
  if (!pointer) return {};
  const unsigned lead = *pointer / 188, trail = *pointer % 188;
  return Bytes({lead + (lead < 0x1F ? 0x81 : 0xC1), trail + (trail < 0x3F ? 0x40 : 0x41)});
}

std::string EucJpBytes(const std::map<unsigned, char32_t>& index, char32_t codePoint) {
  const auto pointer = PointerOf(index, codePoint);
  if (!pointer) return {};
  return Bytes({*pointer / 94 + 0xA1, *pointer % 94 + 0xA1});
}

std::string Iso2022JpBytes(const std::map<unsigned, char32_t>& index, char32_t codePoint) {
  const auto pointer = PointerOf(index, codePoint);
  if (!pointer) return {};
  return "\x1B$B" + Bytes({*pointer / 94 + 0x21, *pointer % 94 + 0x21}) + "\x1B(B";
}

std::string Gb18030Bytes(const std::map<unsigned, char32_t>& index, char32_t codePoint) {
  const auto pointer = PointerOf(index, codePoint);
  if (!pointer) return {};
  const unsigned trail = *pointer % 190;
  return Bytes({*pointer / 190 + 0x81, trail + (trail < 0x3F ? 0x40 : 0x41)});
}

std::string Big5Bytes(const std::map<unsigned, char32_t>& index, char32_t codePoint) {
  // Pointers below lead 0xA1 are Hong Kong additions, decoding only.
  const auto pointer = PointerOf(index, codePoint, (0xA1 - 0x81) * 157);
  if (!pointer) return {};
  const unsigned trail = *pointer % 157;
  return Bytes({*pointer / 157 + 0x81, trail + (trail < 0x3F ? 0x40 : 0x62)});
}

std::string EucKrBytes(const std::map<unsigned, char32_t>& index, char32_t codePoint) {
  const auto pointer = PointerOf(index, codePoint);
  if (!pointer) return {};
  return Bytes({*pointer / 190 + 0x81, *pointer % 190 + 0x41});
}

// For each multi-byte encoding, its index, the rule for its bytes and a few
// characters: kana and ideographs with a trail byte of 0x5C, the vendors'
// additions the standard took in (NEC's circled digits in Shift_JIS, GBK's
// and Unified Hangul Code's first rows).
const struct MultiByte {
  const char* name;
  const char* index;
  ByteRule bytes;
  std::vector<char32_t> characters;
} kMultiByte[] = {
    {"shift_jis", "jis0208", ShiftJisBytes, {0x3042, 0x8868, 0x30BD, 0x2460}},
    {"euc-jp", "jis0208", EucJpBytes, {0x3042, 0x8868, 0x30BD}},
    {"iso-2022-jp", "jis0208", Iso2022JpBytes, {0x3042, 0x8868}},
    {"gbk", "gb18030", Gb18030Bytes, {0x4E2D, 0x4E02, 0x3001}},
    {"gb18030", "gb18030", Gb18030Bytes, {0x4E2D, 0x4E02, 0x3001}},
    {"big5", "big5", Big5Bytes, {0x4E00, 0x4E2D, 0x8A31}},
    {"euc-kr", "euc-kr", EucKrBytes, {0xD55C, 0xAC02}},
};

const MultiByte* MultiByteNamed(std::string_view name) {
  const auto found = std::find_if(std::begin(kMultiByte), std::end(kMultiByte),
                                  [&](const MultiByte& m) { return m.name == name; });
  return found == std::end(kMultiByte) ? nullptr : &*found;
}

// Each multi-byte encoding's code page escapes the characters in the bytes
// its index gives them. ISO-2022-JP has no code page here.
TEST(CodePages, MultiByteCodePagesEscapeCharactersWhereTheirIndexPlacesThem) {
  for (const MultiByte& encoding : kMultiByte) {
    SCOPED_TRACE(encoding.name);
    const Charset* charset = CharsetByLabel(encoding.name);
    ASSERT_NE(charset, nullptr);
    if (std::string_view(encoding.name) == "iso-2022-jp") {
      EXPECT_EQ(KnownCodePage(charset->codePage), nullptr);
      continue;
    }
    ASSERT_NE(KnownCodePage(charset->codePage), nullptr) << charset->codePage;
    const auto index = StandardIndex(encoding.index);
    for (const char32_t codePoint : encoding.characters) {
      const std::string expected = encoding.bytes(index, codePoint);
      ASSERT_EQ(expected.size(), 2u) << CodePointName(codePoint) << " is not in index-" << encoding.index;
      const auto bytes = Escaped(charset->codePage, codePoint);
      EXPECT_EQ(bytes ? Hex(*bytes) : "nothing", Hex(expected)) << CodePointName(codePoint);
    }
  }
}

// UTF-8's bytes, as Unicode defines them.
TEST(CodePages, Utf8EscapesEveryLengthOfSequence) {
  const struct {
    char32_t codePoint;
    const char* bytes;
  } cases[] = {{U'A', "41"}, {0xE9, "C3A9"}, {0x20AC, "E282AC"}, {0x1F600, "F09F9880"}};
  for (const auto& c : cases) {
    const auto bytes = Escaped(65001, c.codePoint);
    EXPECT_EQ(bytes ? Hex(*bytes) : "nothing", c.bytes) << CodePointName(c.codePoint);
  }
}

// x-user-defined's bytes from 0x80 are the private-use characters its pages
// read them as.
TEST(CodePages, XUserDefinedEscapesItsPrivateUseCharacters) {
  EXPECT_EQ(Escaped(50000, 0xF780), std::string("\x80"));
  EXPECT_EQ(Escaped(50000, 0xF7FF), std::string("\xFF"));
  EXPECT_EQ(Escaped(50000, 0xE9), std::nullopt);
}

// Below 0x80 every code page here is ASCII, control characters included,
// as the standard's encoders (bar ISO-2022-JP's) and Windows' code pages are.
TEST(CodePages, EveryCodePageEscapesAsciiAsItself) {
  for (const CodePageInfo& info : KnownCodePages()) {
    std::string wrong;
    for (char32_t codePoint = 0; codePoint < 0x80; ++codePoint) {
      const auto bytes = Escaped(info.number, codePoint);
      if (bytes != std::string(1, static_cast<char>(codePoint)))
        wrong += ' ' + CodePointName(codePoint) + ": " + (bytes ? Hex(*bytes) : "nothing");
    }
    EXPECT_EQ(wrong, "") << info.number;
  }
}

// Every code page of the list is one the tests above hold to its encoding.
TEST(CodePages, EveryCodePageIsCheckedAgainstItsEncoding) {
  std::vector<std::string> singleByte;
  for (const auto& encoding : StandardEncodings())
    if (IsSingleByte(encoding)) singleByte.push_back(encoding.name);
  for (const CodePageInfo& info : KnownCodePages()) {
    const bool checked = info.name == "utf-8" || info.name == "x-user-defined" || MultiByteNamed(info.name) ||
                         std::find(singleByte.begin(), singleByte.end(), info.name) != singleByte.end();
    EXPECT_TRUE(checked) << info.number << ' ' << info.name;
  }
}

// Where Windows' tables part from the standard's, Windows' hold: bytes it
// leaves undefined yet round-trips through private-use characters, its
// end-user-defined areas, characters it has not (GB18030's additions to GBK,
// Big5's extensions, Shift_JIS's yen, overline and minus), and GBK's and
// Big5's characters at other bytes. As Windows' own conversion gives them.
TEST(CodePages, WindowsOwnMappingsOfTheAnsiCodePages) {
  const struct {
    unsigned codePage;
    char32_t codePoint;
    const char* bytes;  // "nothing": Windows has none
  } cases[] = {
      {874, 0xF8C1, "DB"},      {874, 0xF8C8, "FF"},      {874, 0x0E01, "A1"},
      {932, 0x0080, "80"},      {932, 0xF86F, "nothing"}, {932, 0xF8F0, "A0"},      {932, 0xF8F3, "FF"},
      {932, 0x00A5, "nothing"}, {932, 0x203E, "nothing"}, {932, 0x2212, "nothing"}, {932, 0xFF0D, "817C"},
      {932, 0xE000, "F040"},    {932, 0xE757, "F9FC"},
      {936, 0xE5E5, "A3A0"},    {936, 0x3000, "A1A1"},    {936, 0xFE10, "nothing"}, {936, 0xE78D, "A6D9"},
      {936, 0x1E3F, "nothing"}, {936, 0x20AC, "80"},      {936, 0x10000, "nothing"},
      {949, 0x0080, "80"},      {949, 0xAC00, "B0A1"},    {949, 0xE000, "C9A1"},    {949, 0xE05E, "FEA1"},
      {950, 0x0080, "80"},      {950, 0x2400, "nothing"}, {950, 0x43F0, "nothing"}, {950, 0x4EDD, "C969"},
      {950, 0x5341, "A451"},    {950, 0x2550, "F9F9"},    {950, 0xE000, "FA40"},    {950, 0xEEB8, "8140"},
      {950, 0xF6B1, "C6A1"},
      {1253, 0x00AA, "nothing"}, {1253, 0xF8F9, "AA"},    {1253, 0xF8FB, "FF"},
      {1255, 0x05BA, "CA"},     {1255, 0xF88D, "D9"},     {1255, 0xF896, "FF"},
      {1257, 0xF8FC, "A1"},     {1257, 0xF8FD, "A5"},
  };
  for (const auto& c : cases) {
    const auto bytes = Escaped(c.codePage, c.codePoint);
    EXPECT_EQ(bytes ? Hex(*bytes) : "nothing", c.bytes) << c.codePage << ' ' << CodePointName(c.codePoint);
  }
}

}  // namespace
}  // namespace pelmet
