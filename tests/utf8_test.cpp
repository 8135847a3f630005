#include "utf8.hpp"

#include <gtest/gtest.h>

namespace pelmet::tool {
namespace {

struct DecodeCase {
  std::string bytes;
  Text expected;
};

class DecodeUtf8Test : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8Test, Decodes) { EXPECT_TRUE(DecodeUtf8(GetParam().bytes) == GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Table, DecodeUtf8Test,
    testing::Values(DecodeCase{"abc", u"abc"}, DecodeCase{"\xEF\xBB\xBF" "a", u"a"},
                    DecodeCase{std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                    DecodeCase{"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00e9\u20ac\U0001F600"},
                    // Each maximal invalid subsequence is one replacement character.
                    DecodeCase{"\xE2\x82" "a", u"\ufffda"}, DecodeCase{"\x80\x80", u"\ufffd\ufffd"},
                    DecodeCase{"\xC0\xAF", u"\ufffd\ufffd"},       // overlong
                    DecodeCase{"\xED\xA0\x80", u"\ufffd\ufffd\ufffd"},  // surrogate
                    DecodeCase{"\xF4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},  // beyond U+10FFFF
                    DecodeCase{"\xF0\x9F\x98", u"\ufffd"}, DecodeCase{"\xE9t\xE9", u"\ufffdt\ufffd"}));

// The decoder widens ASCII sixteen bytes at a time and decodes in pieces of
// 4096 bytes: put every kind of sequence at every position around both.
TEST(DecodeUtf8Test, SequencesAtEveryPositionAroundAsciiBlocks) {
  struct Sequence {
    std::string bytes;
    Text decoded;
  };
  const Sequence sequences[] = {{"\xC3\xA9", u"\u00e9"}, {"\xF0\x9F\x98\x80", u"\U0001F600"},
                                {"\xE2\x82", u"\ufffd"}, {"\xFF", u"\ufffd"}, {"\x7F", u"\u007f"}};
  for (const Sequence& sequence : sequences) {
    for (std::size_t before = 0; before <= 4100; before += before == 40 ? 4040 : 1) {
      const std::string bytes = std::string(before, 'a') + sequence.bytes + std::string(before % 19, 'b');
      const Text expected = Text(before, u'a') + sequence.decoded + Text(before % 19, u'b');
      EXPECT_TRUE(DecodeUtf8(bytes) == expected) << "after " << before << " bytes";
    }
  }
}

TEST(EncodeUtf8Test, RoundTripsAndReplacesLoneSurrogates) {
  EXPECT_EQ(EncodeUtf8(u"a\u00e9\u20ac\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(EncodeUtf8(u"\xd800x\xdc00"), "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

}  // namespace
}  // namespace pelmet::tool
