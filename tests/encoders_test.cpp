// The encoders, held to the Encoding Standard: every code point of every
// index written in the bytes of the pointer the standard's encoder picks
// (worked out here from the index files themselves), its special rules, and
// ISO-2022-JP's shifts.
#include "pelmet/encoders.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "pelmet/decoders.hpp"
#include "support/encoding_standard.hpp"

namespace pelmet {
namespace {

using testing_support::IsSingleByte;
using testing_support::SingleByteIndexName;
using testing_support::StandardEncodings;
using testing_support::StandardIndex;

using Index = std::map<unsigned, char32_t>;

std::string Hex(std::string_view bytes) {
  std::string out;
  char digits[4];
  for (const unsigned char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", byte);
    out += digits;
  }
  return out;
}

std::string Bytes(std::initializer_list<unsigned> bytes) {
  std::string out;
  for (const unsigned byte : bytes) out.push_back(static_cast<char>(byte));
  return out;
}

// The bytes of `text` in the encoding, its end state included; "error U+XXXX"
// (as the encoder reports it) at the first character it has none for.
std::string Encoded(std::string_view encoding, std::u32string_view text) {
  const Charset* charset = CharsetByLabel(encoding);
  if (!charset) return "no encoding";
  Encoder encoder(*charset);
  std::string out;
  for (const char32_t codePoint : text) {
    if (!encoder.Encode(codePoint, out)) {
      char error[24];
      std::snprintf(error, sizeof error, "error U+%04X", static_cast<unsigned>(encoder.ReportedAs(codePoint)));
      return Hex(out) + error;
    }
  }
  encoder.Finish(out);
  return Hex(out);
}

// The pointer the standard's encoder takes for each code point of the index:
// the first, without the pointers `skip` refuses, or the last for `last`.
std::map<char32_t, unsigned> EncoderPointers(const Index& index, std::function<bool(unsigned)> skip = nullptr,
                                             std::set<char32_t> last = {}) {
  std::map<char32_t, unsigned> pointers;
  for (const auto& [pointer, codePoint] : index) {
    if (skip && skip(pointer)) continue;
    if (last.contains(codePoint) || !pointers.contains(codePoint)) pointers[codePoint] = pointer;
  }
  return pointers;
}

const struct IndexWriting {
  const char* encoding;
  const char* index;
  std::function<bool(unsigned)> skip;
  std::set<char32_t> last;
  std::function<std::string(unsigned pointer)> bytes;
  std::set<char32_t> writtenElsewhere;  // code points a rule of the encoder writes before the index is asked
} kIndexWritings[] = {
    {"shift_jis", "jis0208", [](unsigned p) { return p >= 8272 && p <= 8835; }, {},
     [](unsigned p) {
       const unsigned lead = p / 188, trail = p % 188;
       return Bytes({lead + (lead < 0x1F ? 0x81 : 0xC1), trail + (trail < 0x3F ? 0x40 : 0x41)});
     },
     {}},
    {"euc-jp", "jis0208", nullptr, {}, [](unsigned p) { return Bytes({p / 94 + 0xA1, p % 94 + 0xA1}); }, {}},
    {"iso-2022-jp", "jis0208", nullptr, {},
     [](unsigned p) { return "\x1B$B" + Bytes({p / 94 + 0x21, p % 94 + 0x21}) + "\x1B(B"; }, {}},
    {"gb18030", "gb18030", nullptr, {},
     [](unsigned p) {
       const unsigned trail = p % 190;
       return Bytes({p / 190 + 0x81, trail + (trail < 0x3F ? 0x40 : 0x41)});
     },
     {0xE5E5}},
    {"gbk", "gb18030", nullptr, {},
     [](unsigned p) {
       const unsigned trail = p % 190;
       return Bytes({p / 190 + 0x81, trail + (trail < 0x3F ? 0x40 : 0x41)});
     },
     {0xE5E5, 0x20AC}},
    {"big5", "big5", [](unsigned p) { return p < (0xA1 - 0x81) * 157; }, {0x2550, 0x255E, 0x2561, 0x256A, 0x5341, 0x5345},
     [](unsigned p) {
       const unsigned trail = p % 157;
       return Bytes({p / 157 + 0x81, trail + (trail < 0x3F ? 0x40 : 0x62)});
     },
     {}},
    {"euc-kr", "euc-kr", nullptr, {}, [](unsigned p) { return Bytes({p / 190 + 0x81, p % 190 + 0x41}); }, {}},
};

TEST(Encoders, EveryCodePointOfEveryIndexIsWrittenAtTheStandardsPointer) {
  for (const IndexWriting& writing : kIndexWritings) {
    SCOPED_TRACE(std::string(writing.encoding) + " over index-" + writing.index);
    std::string wrong;
    const auto pointers = EncoderPointers(StandardIndex(writing.index), writing.skip, writing.last);
    EXPECT_GT(pointers.size(), 6000u);
    for (const auto& [codePoint, pointer] : pointers) {
      if (writing.writtenElsewhere.contains(codePoint)) continue;
      const std::string bytes = Encoded(writing.encoding, std::u32string(1, codePoint));
      if (bytes != Hex(writing.bytes(pointer)) && wrong.size() < 2000)
        wrong += "\n  U+" + Hex(Bytes({codePoint >> 16, (codePoint >> 8) & 0xFF, codePoint & 0xFF})) + ": " + bytes +
                 " for " + Hex(writing.bytes(pointer));
    }
    EXPECT_EQ(wrong, "");
  }
}

// Every single-byte encoding writes each character of its index in its byte,
// ASCII as itself, and has none for what its index lacks.
TEST(Encoders, SingleByteEncodingsWriteEveryCharacterOfTheirIndex) {
  std::size_t encodings = 0;
  for (const auto& encoding : StandardEncodings()) {
    if (!IsSingleByte(encoding)) continue;
    SCOPED_TRACE(encoding.name);
    ++encodings;
    std::string wrong;
    for (const auto& [pointer, codePoint] : StandardIndex(SingleByteIndexName(encoding.name))) {
      const std::string bytes = Encoded(encoding.name, std::u32string(1, codePoint));
      if (bytes != Hex(Bytes({pointer + 0x80}))) wrong.append(" ").append(std::to_string(pointer)).append(":").append(bytes);
    }
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(Encoded(encoding.name, U"A\x7F"), "417F");
    EXPECT_EQ(Encoded(encoding.name, U"\xFFFD"), "error U+FFFD");
    EXPECT_EQ(Encoded(encoding.name, U"\x4E00"), "error U+4E00");
  }
  EXPECT_EQ(encodings, 28u);
}

// The rules each encoder applies beside its index.
const struct Case {
  const char* encoding;
  std::u32string text;
  const char* expected;
} kCases[] = {
    // The Unicode encodings, and those whose forms are sent in UTF-8.
    {"utf-8", U"A\xE9\x20AC\x1F600", "41C3A9E282ACF09F9880"},
    {"utf-16le", U"\xE9", "C3A9"},
    {"utf-16be", U"\xE9", "C3A9"},
    {"replacement", U"\xE9", "C3A9"},
    {"utf-8", U"\xD800", "error U+D800"},
    {"gb18030", U"\xDC00", "error U+DC00"},
    // x-user-defined.
    {"x-user-defined", U"A\xF780\xF7FF", "4180FF"},
    {"x-user-defined", U"\xE9", "error U+00E9"},
    // Shift_JIS and EUC-JP: yen and overline as JIS X 0201, halfwidth
    // katakana, the minus sign as the fullwidth hyphen-minus.
    {"shift_jis", U"\x80\xA5\x203E\xFF61\xFF9F\x2212", "805C7EA1DF817C"},
    {"shift_jis", U"\x2170", "FA40"},  // IBM's small roman numeral, not NEC's copy of it
    {"shift_jis", U"\xE000", "error U+E000"},
    {"euc-jp", U"\xA5\x203E\xFF61\x2212", "5C7E8EA1A1DD"},
    {"euc-jp", U"\x80", "error U+0080"},
    {"euc-jp", U"\x4E02", "error U+4E02"},  // JIS X 0212 is read, never written
    // ISO-2022-JP: escapes in and out, Roman for yen and overline, halfwidth
    // katakana as fullwidth, and the shifts refused.
    {"iso-2022-jp", U"a\x3042" "b", "611B244224221B284262"},
    {"iso-2022-jp", U"\xA5" "a\\", "1B284A5C611B28425C"},
    {"iso-2022-jp", U"\xFF76\x2212", "1B2442252B215D1B2842"},
    {"iso-2022-jp", U"\x3042\x1F600", "1B244224221B2842error U+1F600"},
    {"iso-2022-jp", U"\x0E", "error U+FFFD"},
    {"iso-2022-jp", U"\x3042\x1B", "1B244224221B2842error U+FFFD"},
    // gb18030 and GBK.
    {"gb18030", U"\x20AC\x3000\xE78D\xE81E", "A2E3A1A1A6D9FE59"},
    {"gb18030", U"\xE5E5", "error U+E5E5"},
    {"gb18030", U"\x80\xE7C7\xFFFF\x10000\x10FFFF", "813081308135F437" "8431A439" "90308130" "E3329A35"},
    {"gbk", U"\x20AC\x3000", "80A1A1"},
    {"gbk", U"\x80", "error U+0080"},
    {"gbk", U"\x10000", "error U+10000"},
    // Big5: the Hong Kong additions are not written; the last pointer for
    // the six the index repeats.
    {"big5", U"\x43F0", "error U+43F0"},
    {"big5", U"\x2550\x5341\x4E00", "F9F9A451A440"},
    // EUC-KR.
    {"euc-kr", U"\xAC00\xCE9A", "B0A1B041"},
    {"euc-kr", U"\x4E02", "error U+4E02"},
};

TEST(Encoders, EachEncodersOwnRules) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.encoding);
    EXPECT_EQ(Encoded(c.encoding, c.text), c.expected);
  }
}

// What each stateless encoder writes reads back as the same text.
TEST(Encoders, WhatIsWrittenReadsBack) {
  const std::u32string sample = U"A\xE9\x3042\x4E2D\xAC00\x20AC\x43F0\x1F600";
  for (const Charset& charset : Charsets()) {
    SCOPED_TRACE(std::string(charset.name));
    Encoder encoder(charset);
    std::string bytes;
    std::u16string written;
    for (const char32_t codePoint : sample) {
      if (!encoder.Encode(codePoint, bytes)) continue;
      if (codePoint < 0x10000) {
        written += static_cast<char16_t>(codePoint);
      } else {
        written += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        written += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
      }
    }
    encoder.Finish(bytes);
    const Charset* output = CharsetByLabel(encoder.EncodingName());
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(Decode(*output, bytes), written);
    EXPECT_GE(written.size(), 1u);
  }
}

}  // namespace
}  // namespace pelmet
