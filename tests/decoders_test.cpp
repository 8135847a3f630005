// The decoders, held to the Encoding Standard: every pointer of every index
// read from the bytes the standard places it at (the index files themselves
// are read here, apart from the tables generated from them), and every error
// path of each decoder's algorithm.
#include "pelmet/decoders.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "support/encoding_standard.hpp"

namespace pelmet {
namespace {

using testing_support::IsSingleByte;
using testing_support::SingleByteIndexName;
using testing_support::StandardEncodings;
using testing_support::StandardIndex;

std::string Hex(std::string_view bytes) {
  std::string out;
  char digits[4];
  for (const unsigned char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02X ", byte);
    out += digits;
  }
  return out;
}

std::string Units(const Text& text) {
  std::string out;
  char digits[8];
  for (const char16_t unit : text) {
    std::snprintf(digits, sizeof digits, "%04X ", static_cast<unsigned>(unit));
    out += digits;
  }
  return out;
}

Text Utf16(char32_t codePoint) {
  if (codePoint < 0x10000) return Text(1, static_cast<char16_t>(codePoint));
  codePoint -= 0x10000;
  return {static_cast<char16_t>(0xD800 + (codePoint >> 10)), static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF))};
}

std::string Bytes(std::initializer_list<unsigned> bytes) {
  std::string out;
  for (const unsigned byte : bytes) out.push_back(static_cast<char>(byte));
  return out;
}

Text Decoded(std::string_view encoding, std::string_view bytes) {
  const Charset* charset = CharsetByLabel(encoding);
  if (!charset) {
    ADD_FAILURE() << "no encoding " << encoding;
    return {};
  }
  return Decode(*charset, bytes);
}

// Where a multi-byte encoding's decoder finds an index's pointer: its bytes,
// or nullopt for a pointer the encoding cannot reach.
using PointerBytes = std::function<std::optional<std::string>(unsigned pointer)>;

const struct IndexReading {
  const char* encoding;
  const char* index;
  PointerBytes bytes;
} kIndexReadings[] = {
    {"shift_jis", "jis0208",
     [](unsigned p) -> std::optional<std::string> {
       const unsigned lead = p / 188, trail = p % 188;
       return Bytes({lead + (lead < 0x1F ? 0x81 : 0xC1), trail + (trail < 0x3F ? 0x40 : 0x41)});
     }},
    {"euc-jp", "jis0208",
     [](unsigned p) -> std::optional<std::string> {
       if (p >= 94 * 94) return std::nullopt;
       return Bytes({p / 94 + 0xA1, p % 94 + 0xA1});
     }},
    {"euc-jp", "jis0212",
     [](unsigned p) -> std::optional<std::string> {
       if (p >= 94 * 94) return std::nullopt;
       return Bytes({0x8F, p / 94 + 0xA1, p % 94 + 0xA1});
     }},
    {"iso-2022-jp", "jis0208",
     [](unsigned p) -> std::optional<std::string> {
       if (p >= 94 * 94) return std::nullopt;
       return "\x1B$B" + Bytes({p / 94 + 0x21, p % 94 + 0x21}) + "\x1B(B";
     }},
    {"gb18030", "gb18030",
     [](unsigned p) -> std::optional<std::string> {
       const unsigned trail = p % 190;
       return Bytes({p / 190 + 0x81, trail + (trail < 0x3F ? 0x40 : 0x41)});
     }},
    {"gbk", "gb18030",
     [](unsigned p) -> std::optional<std::string> {
       const unsigned trail = p % 190;
       return Bytes({p / 190 + 0x81, trail + (trail < 0x3F ? 0x40 : 0x41)});
     }},
    {"big5", "big5",
     [](unsigned p) -> std::optional<std::string> {
       const unsigned trail = p % 157;
       return Bytes({p / 157 + 0x81, trail + (trail < 0x3F ? 0x40 : 0x62)});
     }},
    {"euc-kr", "euc-kr",
     [](unsigned p) -> std::optional<std::string> { return Bytes({p / 190 + 0x81, p % 190 + 0x41}); }},
};

TEST(Decoders, EveryPointerOfEveryIndexIsReadFromItsBytes) {
  for (const IndexReading& reading : kIndexReadings) {
    SCOPED_TRACE(std::string(reading.encoding) + " over index-" + reading.index);
    std::size_t read = 0;
    std::string wrong;
    for (const auto& [pointer, codePoint] : StandardIndex(reading.index)) {
      const auto bytes = reading.bytes(pointer);
      if (!bytes) continue;
      ++read;
      const Text expected = Utf16(codePoint);
      // Between ASCII letters, which must come through as themselves.
      const Text text = Decoded(reading.encoding, "a" + *bytes + "b");
      if (text != u"a" + expected + u"b" && wrong.size() < 2000)
        wrong += "\n  pointer " + std::to_string(pointer) + " (" + Hex(*bytes) + "): " + Units(text);
    }
    EXPECT_GT(read, 6000u);
    EXPECT_EQ(wrong, "");
  }
}

// Four bytes of gb18030 for a pointer of its ranges.
std::string Gb18030FourBytes(unsigned pointer) {
  return Bytes({pointer / 12600 + 0x81, pointer % 12600 / 1260 + 0x30, pointer % 1260 / 10 + 0x81, pointer % 10 + 0x30});
}

// The first and last pointer of every range of index gb18030 ranges, and the
// pointers the standard treats apart.
TEST(Decoders, Gb18030ReadsEveryRangeOfItsFourByteSequences) {
  const auto ranges = StandardIndex("gb18030-ranges");
  ASSERT_GT(ranges.size(), 200u);
  std::string wrong;
  auto check = [&](unsigned pointer, std::optional<char32_t> codePoint) {
    const Text expected = codePoint ? Utf16(*codePoint) : Text(1, u'\uFFFD');
    const Text text = Decoded("gb18030", Gb18030FourBytes(pointer));
    if (text != expected) wrong += "\n  pointer " + std::to_string(pointer) + ": " + Units(text);
  };
  for (auto range = ranges.begin(); range != ranges.end(); ++range) {
    const auto next = std::next(range);
    if (range->first == 7457) continue;  // U+E7C7, below
    check(range->first, range->second);
    if (next != ranges.end() && next->first <= 39419)
      check(next->first - 1, range->second + (next->first - 1 - range->first));
  }
  check(7457, 0xE7C7);
  check(39419, 0xFFFF);
  check(39420, std::nullopt);
  check(188999, std::nullopt);
  check(189000, 0x10000);
  check(1237575, 0x10FFFF);
  check(1237576, std::nullopt);
  EXPECT_EQ(wrong, "");
}

// Every single-byte encoding reads each of the 256 bytes as its index says:
// ASCII below 0x80, U+FFFD where the index has no pointer.
TEST(Decoders, SingleByteEncodingsReadEveryByteAsTheirIndexSays) {
  std::string everyByte;
  for (unsigned byte = 0; byte < 256; ++byte) everyByte.push_back(static_cast<char>(byte));
  std::size_t encodings = 0;
  for (const auto& encoding : StandardEncodings()) {
    if (!IsSingleByte(encoding)) continue;
    SCOPED_TRACE(encoding.name);
    ++encodings;
    const auto index = StandardIndex(SingleByteIndexName(encoding.name));
    Text expected;
    for (unsigned byte = 0; byte < 256; ++byte) {
      const auto found = byte < 0x80 ? index.end() : index.find(byte - 0x80);
      expected += byte < 0x80 ? static_cast<char16_t>(byte) : found == index.end() ? u'\uFFFD' : Utf16(found->second)[0];
    }
    EXPECT_EQ(Units(Decoded(encoding.name, everyByte)), Units(expected));
    ASSERT_NE(SingleByteTableOf(*CharsetByLabel(encoding.name)), nullptr);
  }
  EXPECT_EQ(encodings, 28u);
}

// Byte sequences and what each decoder reads from them, error paths above
// all: a byte read again after an error ("prepend"), an input that ends
// inside a character.
const struct Case {
  const char* encoding;
  std::string bytes;
  Text expected;
} kCases[] = {
    // UTF-8: one U+FFFD for each maximal invalid subsequence.
    {"utf-8", "\xE2\x82", u"\uFFFD"},
    {"utf-8", "\xE2\x82" "A", u"\uFFFDA"},
    {"utf-8", "\xF0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"utf-8", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"utf-8", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"utf-8", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"utf-8", "\xF0\x9F\x98\x80", u"\U0001F600"},
    // UTF-16: a lone surrogate; an unfinished unit and pair at the end, one
    // error for both.
    {"utf-16le", Bytes({0x3D, 0xD8, 0x41, 0x00}), u"\uFFFDA"},
    {"utf-16le", Bytes({0x00, 0xDC, 0x41, 0x00}), u"\uFFFDA"},
    {"utf-16le", Bytes({0x3D, 0xD8, 0x00, 0xDE}), u"\U0001F600"},
    {"utf-16le", Bytes({0x41, 0x00, 0x42}), u"A\uFFFD"},
    {"utf-16le", Bytes({0x3D, 0xD8, 0x41}), u"\uFFFD"},
    {"utf-16be", Bytes({0xD8, 0x3D, 0xDE, 0x00, 0x00}), u"\U0001F600\uFFFD"},
    // Single-byte: a byte the index leaves out.
    {"windows-1253", "\xAA", u"\uFFFD"},
    {"windows-1255", "\xCA", u"\u05BA"},
    {"iso-8859-8-i", "\xE0", u"\u05D0"},
    // x-user-defined: the high half as private use.
    {"x-user-defined", "A\x80\xFF", u"A\uF780\uF7FF"},
    // replacement: the whole input one error, none for none.
    {"replacement", "<form>\xFF", u"\uFFFD"},
    {"replacement", "", u""},
    // Shift_JIS.
    {"shift_jis", "\x82\x41", u"\uFFFDA"},    // no character: the ASCII trail read again
    {"shift_jis", "\x82\xFD", u"\uFFFD"},     // a trail byte outside the ranges, taken with the error
    {"shift_jis", "\x80\xA0\xA1\xDF\xFD", u"\u0080\uFFFD\uFF61\uFF9F\uFFFD"},
    {"shift_jis", "\xF0\x40\xF9\xFC", u"\uE000\uE757"},  // Windows' end-user-defined area
    {"shift_jis", "\x88", u"\uFFFD"},         // a lead byte at the end
    // EUC-JP.
    {"euc-jp", "\x8E\xA1\x8E\xE0", u"\uFF61\uFFFD"},
    {"euc-jp", "\x8E" "A", u"\uFFFDA"},
    {"euc-jp", "\x8F\xA2", u"\uFFFD"},          // three bytes cut short: one error
    {"euc-jp", "\x8F\xA2" "A", u"\uFFFDA"},
    {"euc-jp", "\x8F" "A", u"\uFFFDA"},
    {"euc-jp", "\xA4", u"\uFFFD"},
    {"euc-jp", "\xA4\xA2\xFF", u"\u3042\uFFFD"},
    // ISO-2022-JP.
    {"iso-2022-jp", "\x1B$(D", u"\uFFFD$(D"},     // no such escape: its bytes read again
    {"iso-2022-jp", "\x1B$B\x24\x22\x1B(B", u"\u3042"},
    {"iso-2022-jp", "\x1B(J\x5C\x7E", u"\u00A5\u203E"},
    {"iso-2022-jp", "\x1B(I\x21\x5F\x60", u"\uFF61\uFF9F\uFFFD"},
    {"iso-2022-jp", "\x1B(B\x1B(J", u"\uFFFD"},   // two escapes with nothing between
    {"iso-2022-jp", "\x1B$B\x24", u"\uFFFD"},     // a lead byte at the end
    {"iso-2022-jp", "\x1B$B\x24\x1B(BA", u"\uFFFDA"},
    {"iso-2022-jp", "\x0E\x0F\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"iso-2022-jp", "\x1B", u"\uFFFD"},
    {"iso-2022-jp", "\x1B$", u"\uFFFD$"},
    {"iso-2022-jp", "A\x1B" "A", u"A\uFFFDA"},
    // gb18030 and GBK.
    {"gb18030", "\x80\xFF", u"\u20AC\uFFFD"},
    {"gb18030", "\xA3\xA0", u"\u3000"},
    {"gb18030", "\xFE\x59", u"\u9FB4"},
    {"gbk", "\x81\x30\x81\x30", u"\u0080"},
    {"gb18030", "\x81\x30\x81", u"\uFFFD"},        // four bytes cut short: one error
    {"gb18030", "\x81\x30", u"\uFFFD"},
    {"gb18030", "\x81\x30\x81\x7F", u"\uFFFD0\uFFFD\x7F"},  // the bytes after the first read again
    {"gb18030", "\x81\x30" "A", u"\uFFFD0A"},
    {"gb18030", "\x84\x31\xA5\x30", u"\uFFFD"},  // beyond U+FFFF's pointer, before U+10000's
    {"gb18030", "\x81\x7F", u"\uFFFD\x7F"},
    // Big5.
    {"big5", "\x80\xFF", u"\uFFFD\uFFFD"},
    {"big5", "\xA3\xC0\xA3\xE0\xA3\xE1", u"\u2400\u2421\u20AC"},
    {"big5", "\x87\x40", u"\u43F0"},         // a Hong Kong addition
    {"big5", "\x88\x62\x88\xA5", u"\u00CA\u0304\u00EA\u030C"},
    {"big5", "\x81" "A", u"\uFFFDA"},
    {"big5", "\xA4", u"\uFFFD"},
    // EUC-KR.
    {"euc-kr", "\x80\xFF\xC9\xA1\xFE\xA1", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"euc-kr", "\xB0\x5B", u"\uFFFD["},
    {"euc-kr", "\xB0\x41", u"\uCE9A"},
    {"euc-kr", "\xB0\xA1", u"\uAC00"},
    {"euc-kr", "\xB0", u"\uFFFD"},
};

TEST(Decoders, EachAlgorithmsErrorsAndSpecialCases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.encoding) + ": " + Hex(c.bytes));
    EXPECT_EQ(Units(Decoded(c.encoding, c.bytes)), Units(c.expected));
  }
}

// Every encoding has a decoder: ASCII text (bar ISO-2022-JP's escape and
// shifts, and replacement) reads as itself.
TEST(Decoders, EveryEncodingReadsAsciiAsItself) {
  std::string ascii;
  for (unsigned byte = 0; byte < 0x80; ++byte)
    if (byte != 0x0E && byte != 0x0F && byte != 0x1B) ascii.push_back(static_cast<char>(byte));
  for (const Charset& charset : Charsets()) {
    SCOPED_TRACE(std::string(charset.name));
    if (charset.codec == Codec::Replacement || charset.codec == Codec::Utf16Le || charset.codec == Codec::Utf16Be)
      continue;
    EXPECT_EQ(Decode(charset, ascii), Text(ascii.begin(), ascii.end()));
  }
}

}  // namespace
}  // namespace pelmet
