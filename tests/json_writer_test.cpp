// The streamed JSON against nlohmann::json's own dump(2) of the same document.
#include "json_writer.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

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

TEST(JsonWriterTest, MatchesNlohmannDumpWithIndentTwo) {
  const Text strings[] = {u"", u"plain text that is long enough", AllAscii(),
                          u"\u00e9\u20ac\U0001F600 and \u0131 in a row",
                          u"0123456\u00e9", u"01234567\"\\\u0001\u001f\u007f"};
  std::ostringstream streamed;
  {
    JsonWriter json(streamed);
    json.BeginObject();
    json.Key("empty array"), json.BeginArray(), json.EndArray();
    json.Key("empty object"), json.BeginObject(), json.EndObject();
    json.Key("list");
    json.BeginArray();
    for (const Text& text : strings) json.String(text);
    json.Int(-2147483648LL), json.Bool(true), json.Bool(false), json.Null();
    json.BeginObject(), json.Key("nested"), json.BeginArray(), json.Int(1), json.EndArray(), json.EndObject();
    json.EndArray();
    json.EndObject();
    json.EndDocument();
  }
  nlohmann::json list = nlohmann::json::array();
  for (const Text& text : strings) list.push_back(EncodeUtf8(text));
  list.push_back(-2147483648LL), list.push_back(true), list.push_back(false), list.push_back(nullptr);
  list.push_back({{"nested", {1}}});
  const nlohmann::json document = {{"empty array", nlohmann::json::array()},
                                   {"empty object", nlohmann::json::object()},
                                   {"list", list}};
  EXPECT_EQ(streamed.str(), document.dump(2) + '\n');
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

}  // namespace
}  // namespace pelmet::tool
