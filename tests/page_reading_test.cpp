// Reading page bytes in the encoding their first bytes name: UTF-16 after
// its byte-order mark (either order), else UTF-8.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "page_reading.hpp"
#include "text_literals.hpp"
#include "utf16.hpp"
#include "utf8.hpp"

namespace pelmet::tool {
namespace {

// The bytes of UTF-16 units, without a mark.
std::string Bytes(TextView units, ByteOrder order) {
  std::string bytes;
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += order == ByteOrder::LittleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

struct Utf16Case {
  const char* what;
  Text units;     // as they stand in the file
  Text expected;  // the text read
};

const Utf16Case kUtf16Cases[] = {
    {"empty", u"", u""},
    {"ASCII and markup", u"<form action=/a>", u"<form action=/a>"},
    {"BMP characters", u"caf\u00e9 \u20ac \u65e5", u"caf\u00e9 \u20ac \u65e5"},
    {"a pair stays a pair", u"x\U0001F600y", u"x\U0001F600y"},
    {"NUL is a character", Text(u"a\0b", 3), Text(u"a\0b", 3)},
    {"a lone high surrogate before ASCII", u"a\xD83D" u"b", u"a\uFFFDb"},
    {"a lone high surrogate at the end", u"a\xD83D", u"a\uFFFD"},
    {"two high surrogates, then a low one", u"\xD83D\xD83D\xDE00", u"\uFFFD\U0001F600"},
    {"a lone low surrogate", u"a\xDE00" u"b", u"a\uFFFDb"},
    {"a pair the wrong way round", u"\xDE00\xD83D", u"\uFFFD\uFFFD"},
    {"a second mark is a character", u"\uFEFFa", u"\uFEFFa"},
};

TEST(DecodeUtf16Test, BothByteOrders) {
  for (const Utf16Case& row : kUtf16Cases) {
    for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
      SCOPED_TRACE(std::string(row.what) + (order == ByteOrder::LittleEndian ? ", little-endian" : ", big-endian"));
      EXPECT_EQ(DecodeUtf16(Bytes(row.units, order), order), row.expected);
      // An odd byte at the end is one more U+FFFD; after a high surrogate
      // left waiting, the two are one unfinished character: one U+FFFD.
      const bool waiting = !row.units.empty() && row.units.back() >= 0xD800 && row.units.back() <= 0xDBFF;
      EXPECT_EQ(DecodeUtf16(Bytes(row.units, order) + 'z', order), waiting ? row.expected : row.expected + u"\uFFFD");
    }
  }
}

// Standard input comes in blocks that may end inside a unit or between the
// two units of a pair: however the bytes are cut, the text is the same.
TEST(DecodeUtf16Test, TheSameWhereverTheInputIsCut) {
  const Text units = u"<a>\xD83D\xDE00\u00e9\xD83D" u"b\xDE00\U0001F600\xD83D";
  for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
    const std::string bytes = Bytes(units, order) + '\x01';
    const Text whole = DecodeUtf16(bytes, order);
    ASSERT_EQ(whole, u"<a>\U0001F600\u00e9\uFFFDb\uFFFD\U0001F600\uFFFD");
    for (std::size_t piece = 1; piece <= bytes.size(); ++piece) {
      Utf16Decoder decoder(order);
      Text text;
      for (std::size_t at = 0; at < bytes.size(); at += piece)
        decoder.Append(std::string_view(bytes).substr(at, piece), text);
      decoder.Append({}, text);  // an empty piece changes nothing
      decoder.Finish(text);
      EXPECT_EQ(text, whole) << "pieces of " << piece << " bytes";
    }
  }
}

// What each start of a file is read as.
TEST(DecodePageTest, TheFirstBytesNameTheEncoding) {
  struct Row {
    std::string bytes;
    Text expected;
  };
  const Row rows[] = {
      {"\xFF\xFE" + Bytes(u"<b>\u00e9\U0001F600", ByteOrder::LittleEndian), u"<b>\u00e9\U0001F600"},
      {"\xFE\xFF" + Bytes(u"<b>\u00e9\U0001F600", ByteOrder::BigEndian), u"<b>\u00e9\U0001F600"},
      {"\xFF\xFE", u""},
      {"\xFE\xFF" "a", u"\uFFFD"},                           // an odd byte only
      {"\xEF\xBB\xBF<b>\xC3\xA9", u"<b>\u00e9"},             // UTF-8 with its mark
      {"<b>\xC3\xA9", u"<b>\u00e9"},                         // UTF-8 without
      {"\xFF", u"\uFFFD"},                                   // half a mark: invalid UTF-8
      {"\xFE" "a", u"\uFFFDa"},
      {std::string("<\0b\0", 4), Text(u"<\0b\0", 4)},  // UTF-16 without a mark is not guessed
  };
  // The same bytes read from a file block by block (as standard input is).
  auto read = [](const std::string& bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
    std::rewind(file.get());
    return ReadPageText(file.get(), bytes.size());
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.bytes));
    EXPECT_EQ(DecodePage(row.bytes), row.expected);
    EXPECT_EQ(read(row.bytes), row.expected);
  }
}

// Read block by block, the two bytes looked at first must not be lost
// whatever they start (a UTF-8 sequence, a UTF-8 mark), and a pair or unit
// may straddle the end of a 64 KiB block: the text is DecodePage's.
TEST(DecodePageTest, ReadingBlockByBlockGivesTheWholeDecoding) {
  constexpr std::size_t kBlock = 1 << 16;
  auto read = [](const std::string& bytes, std::size_t expectedBytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
    std::rewind(file.get());
    return ReadPageText(file.get(), expectedBytes);
  };
  std::vector<std::string> pages = {"\xC3\xA9tude", "\xE2\x82\xAC", "\xEF\xBB\xBF\xF0\x9F\x98\x80", "\xEF\xBB", "a"};
  for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
    const std::string mark = order == ByteOrder::LittleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (std::size_t before = kBlock - 6; before <= kBlock + 2; ++before)
      pages.push_back(mark + std::string(before, 'x') + Bytes(u"\U0001F600\u00e9", order) + "y");
  }
  for (const std::string& bytes : pages) {
    const Text expected = DecodePage(bytes);
    EXPECT_EQ(read(bytes, bytes.size()), expected) << bytes.size() << " bytes";
    EXPECT_EQ(read(bytes, 0), expected) << bytes.size() << " bytes, size unknown";
  }
}

}  // namespace
}  // namespace pelmet::tool
