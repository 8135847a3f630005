// The streamed JSON against nlohmann::json's own compact dump() of the same
// document, and the one-member-per-line arrays against the values they hold.
#include "json_writer.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "utf8.hpp"

namespace pelmet::tool {
namespace {

// Every ASCII character, in runs long and short so that both the eight-unit
// blocks and the single units meet each of them.
Text AllAscii() {
  Text text;
  for (char16_t c = 0; c < 128; ++c) text += c;
  for (char16_t c = 0; c < 128; c += 7) text += Text(9, c) + u"plainplain" + c;
  return text;
}

const Text kStrings[] = {u"", u"plain text that is long enough", AllAscii(),
                         u"\u00e9\u20ac\U0001F600 and \u0131 in a row",
                         u"0123456\u00e9", u"01234567\"\\\u0001\u001f\u007f"};

// Writes the test document, its "list" array laid out as `layout`.
std::string WriteDocument(JsonWriter::Layout layout) {
  std::ostringstream streamed;
  JsonWriter json(streamed);
  json.BeginObject();
  json.Key("empty array"), json.BeginArray(layout), json.EndArray();
  json.Key("empty object"), json.BeginObject(), json.EndObject();
  json.Key("list");
  json.BeginArray(layout);
  for (const Text& text : kStrings) json.String(text);
  json.Int(-2147483648LL), json.Int(0), json.Int(9007199254740993LL), json.Bool(true), json.Bool(false),
      json.Null();
  json.BeginObject(), json.Key("nested"), json.BeginArray(), json.Int(1), json.EndArray(), json.EndObject();
  json.EndArray();
  json.EndObject();
  json.EndDocument();
  return streamed.str();
}

nlohmann::json ExpectedList() {
  nlohmann::json list = nlohmann::json::array();
  for (const Text& text : kStrings) list.push_back(EncodeUtf8(text));
  list.push_back(-2147483648LL), list.push_back(0), list.push_back(9007199254740993LL);
  list.push_back(true), list.push_back(false), list.push_back(nullptr);
  list.push_back({{"nested", {1}}});
  return list;
}

nlohmann::json ExpectedDocument() {
  return {{"empty array", nlohmann::json::array()}, {"empty object", nlohmann::json::object()},
          {"list", ExpectedList()}};
}

TEST(JsonWriterTest, CompactMatchesNlohmannDumpByteForByte) {
  EXPECT_EQ(WriteDocument(JsonWriter::Layout::Compact), ExpectedDocument().dump() + '\n');
}

TEST(JsonWriterTest, MemberPerLineArraysHoldTheSameValuesOneMemberToALine) {
  const std::string written = WriteDocument(JsonWriter::Layout::MemberPerLine);
  EXPECT_EQ(nlohmann::json::parse(written), ExpectedDocument());

  // The empty array stays "[]"; the list opens, gives each member's compact
  // dump on a line of its own, and closes on a line of its own.
  std::string expected = R"({"empty array":[],"empty object":{},"list":[)";
  const nlohmann::json list = ExpectedList();
  for (std::size_t i = 0; i < list.size(); ++i) expected += (i ? ",\n" : "\n") + list[i].dump();
  expected += "\n]}\n";
  EXPECT_EQ(written, expected);
}

// Members written apart by a writer without a stream, one value after
// another with Clear between, and put in with Preformatted, give the very
// document the members written in place give.
TEST(JsonWriterTest, ValuesWrittenApartFitInAsIfWrittenInPlace) {
  std::vector<std::string> apart;
  JsonWriter piece;
  auto keep = [&] {
    apart.emplace_back(piece.Written());
    piece.Clear();
  };
  for (const Text& text : kStrings) piece.String(text), keep();
  for (const std::int64_t value : {-2147483648LL, 0LL, 9007199254740993LL}) piece.Int(value), keep();
  piece.Bool(true), keep();
  piece.Bool(false), keep();
  piece.Null(), keep();
  piece.BeginObject(), piece.Key("nested"), piece.BeginArray(), piece.Int(1), piece.EndArray(), piece.EndObject();
  keep();

  std::ostringstream streamed;
  JsonWriter json(streamed);
  json.BeginObject();
  json.Key("empty array"), json.BeginArray(JsonWriter::Layout::MemberPerLine), json.EndArray();
  json.Key("empty object"), json.BeginObject(), json.EndObject();
  json.Key("list");
  json.BeginArray(JsonWriter::Layout::MemberPerLine);
  for (const std::string& value : apart) json.Preformatted(value);
  json.EndArray();
  json.EndObject();
  json.EndDocument();
  EXPECT_EQ(streamed.str(), WriteDocument(JsonWriter::Layout::MemberPerLine));
}

// Every ASCII character alone, and in a run long enough for the block copy.
TEST(JsonWriterTest, EveryAsciiCharacterIsEscapedAsNlohmannDoes) {
  for (char16_t c = 0; c < 128; ++c) {
    for (const Text& text : {Text(1, c), Text(9, u'a') + c + Text(9, u'b')}) {
      std::ostringstream streamed;
      {
        JsonWriter json(streamed);
        json.String(text);
        json.EndDocument();
      }
      EXPECT_EQ(streamed.str(), nlohmann::json(EncodeUtf8(text)).dump() + '\n') << "character " << int{c};
    }
  }
}

TEST(JsonWriterTest, LoneSurrogatesBecomeReplacementCharacters) {
  std::ostringstream streamed;
  {
    JsonWriter json(streamed);
    json.String(Text(u"a\xd800" u"b\xdc00\xdc00\xd83d\xde00\xd800", 8));
    json.EndDocument();
  }
  EXPECT_EQ(streamed.str(), "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBD\"\n");
}

// The block copy stops at the first unit that is not plain ASCII and starts
// its next block right after it: every kind of such unit, at every offset of
// a block and across block ends, one or two in a row.
TEST(JsonWriterTest, UnitsLeavingTheBlockCopyAtEveryOffsetMatchNlohmann) {
  const Text kSpecials[] = {u"\"", u"\\", u"\n", u"\u0001", u"\u007f", u"\u00e9", u"\u20ac", u"\U0001F600", u"\"\n",
                            u"\u00e9\"", u"\U0001F600\U0001F600"};
  for (const Text& special : kSpecials) {
    for (std::size_t offset = 0; offset < 20; ++offset) {
      const Text text = Text(offset, u'a') + special + Text(20 - offset, u'b') + special;
      std::ostringstream streamed;
      {
        JsonWriter json(streamed);
        json.String(text);
        json.EndDocument();
      }
      EXPECT_EQ(streamed.str(), nlohmann::json(EncodeUtf8(text)).dump() + '\n') << "offset " << offset;
    }
  }
}

}  // namespace
}  // namespace pelmet::tool
