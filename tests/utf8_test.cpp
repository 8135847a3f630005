#include "utf8.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

// The decoder widens ASCII sixteen bytes at a time, and ReadUtf8 decodes in
// pieces of 4096 bytes: put every kind of sequence at every position around
// both.
TEST(DecodeUtf8Test, SequencesAtEveryPositionAroundAsciiBlocks) {
  struct Sequence {
    std::string bytes;
    Text decoded;
  };
  const Sequence sequences[] = {{"\xC3\xA9", u"\u00e9"}, {"\xF0\x9F\x98\x80", u"\U0001F600"},
                                {"\xE2\x82", u"\ufffd"}, {"\xFF", u"\ufffd"}, {"\x7F", u"\u007f"},
                                // A run of sequences, decoded one after another without widening between.
                                {"\xC3\xA9\xD0\x9C\xE6\x97\xA5\xE2\x82\xFF\xF0\x9F\x98\x80\xC3",
                                 u"\u00e9\u041c\u65e5\ufffd\ufffd\U0001F600\ufffd"}};
  for (const Sequence& sequence : sequences) {
    for (std::size_t before = 0; before <= 4100; before += before == 40 ? 4040 : 1) {
      const std::string bytes = std::string(before, 'a') + sequence.bytes + std::string(before % 19, 'b');
      const Text expected = Text(before, u'a') + sequence.decoded + Text(before % 19, u'b');
      EXPECT_TRUE(DecodeUtf8(bytes) == expected) << "after " << before << " bytes";
      std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
          fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb"), std::fclose);
      EXPECT_TRUE(ReadUtf8(file.get(), bytes.size()) == expected) << "read after " << before << " bytes";
    }
  }
}

// Large inputs are cut into pieces decoded side by side: wherever the cuts
// fall, in sequences valid and invalid, in runs of continuation bytes, after
// a byte-order mark, the text is the one decoding from start to end gives.
TEST(DecodeUtf8Test, PiecesGiveTheWholeDecodingWhereverTheyAreCut) {
  const std::string bytes =
      "\xEF\xBB\xBF<p>caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80\xF0\x9F\x98\x80 \xE6\x97\xA5\xE6\x97\xA5"
      "\x80\x80\x80\x80\x80\x80\x80 \xE2\x82\xE2\x82\xAC \xF0\x9F\x98<\xC3\xC3\xA9\xFF\xFE\xC0\xAF"
      "\xED\xA0\x80\xF4\x90\x80\x80 \xE0\xA0\x80\x80\x80\xF0\x90\x80\x80\x80\x80\x80 \xF0\x9F\x98\x80"
      "\xC3\xA9\xD0\x9C\xE6\x97\xA5\xE2\x82\xFF\xF0\x9F\x98\x80\xC3";
  const Text whole = DecodeUtf8InPieces(bytes, bytes.size(), 1);
  ASSERT_TRUE(whole.starts_with(u"<p>caf\u00e9 \u20ac\U0001F600\U0001F600 \u65e5\u65e5\ufffd"));
  ASSERT_TRUE(whole.ends_with(u"\U0001F600\u00e9\u041c\u65e5\ufffd\ufffd\U0001F600\ufffd"));
  for (std::size_t pieceBytes = 1; pieceBytes <= 40; ++pieceBytes) {
    for (const unsigned threads : {1u, 2u, 8u}) {
      EXPECT_TRUE(DecodeUtf8InPieces(bytes, pieceBytes, threads) == whole)
          << "pieces of " << pieceBytes << " bytes on " << threads << " threads";
    }
  }
  EXPECT_TRUE(DecodeUtf8InPieces("", 1, 8).empty());
  EXPECT_TRUE(DecodeUtf8InPieces("\xEF\xBB\xBF", 1, 8).empty());
}

// ReadUtf8 takes the input in blocks of 64 KiB: every kind of sequence,
// complete or cut short, straddles the end of a block at every offset, and
// the result must be DecodeUtf8's of the whole input.
TEST(ReadUtf8Test, GivesWhatDecodeUtf8GivesWhereverTheBlocksEnd) {
  constexpr std::size_t kBlock = 1 << 16;
  const std::string sequences[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE2\x82",
                                   "\xF0\x9F\x98", "\xED\xA0\x80", "\xFF", "\xEF\xBB\xBF"};
  auto read = [](const std::string& bytes, std::size_t expectedBytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
    std::rewind(file.get());
    return ReadUtf8(file.get(), expectedBytes);
  };
  // The second block starts with what the first held back.
  std::vector<std::size_t> offsets;
  for (std::size_t blockEnd : {kBlock, 2 * kBlock})
    for (std::size_t before = blockEnd - 5; before <= blockEnd + 1; ++before) offsets.push_back(before);
  for (const std::string& sequence : sequences) {
    for (std::size_t before : offsets) {
      for (const std::string& after : {std::string(), std::string("z"), std::string(kBlock, 'y')}) {
        const std::string bytes = "\xEF\xBB\xBF" + std::string(before - 3, 'x') + sequence + after;
        EXPECT_TRUE(read(bytes, bytes.size()) == DecodeUtf8(bytes)) << "after " << before << " bytes";
        EXPECT_TRUE(read(bytes, 0) == DecodeUtf8(bytes)) << "after " << before << " bytes, size unknown";
      }
    }
  }
  // Short inputs: a mark alone, a mark cut short, nothing at all.
  for (const std::string bytes : {"\xEF\xBB\xBF", "\xEF\xBB", "", "a", "\xEF\xBB\xBF\xC3"})
    EXPECT_TRUE(read(bytes, bytes.size()) == DecodeUtf8(bytes)) << bytes.size() << " bytes";
  EXPECT_TRUE(read("\xEF\xBB\xBF" "ab\xC3\xA9", 6) == u"ab\u00e9");
}

// Inputs of several megabytes have their pages mapped by a second thread
// while the text is written: that must change nothing of the text, also
// when the size given is larger or smaller than the input.
TEST(ReadUtf8Test, LargeInputsReadWhileTheirPagesAreMapped) {
  std::string bytes;
  for (int line = 0; bytes.size() < (std::size_t{20} << 20); ++line)
    bytes += "<p>line " + std::to_string(line) + " caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xFF\n";
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
  const Text expected = DecodeUtf8(bytes);
  for (std::size_t expectedBytes : {bytes.size(), bytes.size() * 2, bytes.size() / 2}) {
    std::rewind(file.get());
    EXPECT_TRUE(ReadUtf8(file.get(), expectedBytes) == expected) << "told " << expectedBytes << " bytes";
  }
}

TEST(EncodeUtf8Test, RoundTripsAndReplacesLoneSurrogates) {
  EXPECT_EQ(EncodeUtf8(u"a\u00e9\u20ac\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(EncodeUtf8(u"\xd800x\xdc00"), "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

}  // namespace
}  // namespace pelmet::tool
