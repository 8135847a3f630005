// The HTML tokenizer: every test of html5lib-tests' tokenizer suite (the
// tokens, and the parse errors with their lines and columns), and what the
// suite does not show but the tree rules rely on: token positions,
// switching the content model, CDATA in foreign content, tokens read into
// one reused Token, many attributes, errors in reading order.
#include "browser/html_tokenizer.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "text_literals.hpp"

namespace pelmet::browser {
namespace {

using nlohmann::json;

// ---------------------------------------------------------------------------
// Reading html5lib-tests.

std::filesystem::path SuiteFolder() {
  return std::filesystem::path(PELMET_STANDARDS) / "html5lib-tests" / "tokenizer";
}

// The suite's JSON strings are UTF-8.
Text FromUtf8(std::string_view bytes) {
  Text out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    i += static_cast<std::size_t>(length);
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
  }
  return out;
}

// The "doubleEscaped" tests write lone surrogates and the like as "\uHHHH"
// inside the JSON string: each such escape is one UTF-16 unit.
Text Unescape(TextView text) {
  Text out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\\' && i + 5 < text.size() && text[i + 1] == u'u') {
      out.push_back(static_cast<char16_t>(std::stoul(Narrow(text.substr(i + 2, 4)), nullptr, 16)));
      i += 5;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// A text as printable ASCII, every other unit as \uXXXX: how both sides are
// compared and shown, lone surrogates included.
std::string Shown(TextView text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F && c != u'\\') {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out;
}

// The suite's expected strings, shown as above.
json ShownExpected(const json& value, bool doubleEscaped) {
  if (value.is_string()) {
    const Text text = FromUtf8(value.get<std::string>());
    return Shown(doubleEscaped ? Unescape(text) : text);
  }
  if (value.is_array()) {
    json out = json::array();
    for (const json& item : value) out.push_back(ShownExpected(item, doubleEscaped));
    return out;
  }
  if (value.is_object()) {
    json out = json::object();
    for (const auto& [key, item] : value.items())
      out[ShownExpected(key, doubleEscaped).get<std::string>()] = ShownExpected(item, doubleEscaped);
    return out;
  }
  return value;
}

// xmlViolation.test expects the tokens as the standard's coercion of a
// document into an XML infoset leaves them: form feeds in text as spaces,
// characters XML cannot hold as U+FFFD, no "--" inside a comment.
Text CoercedToInfoset(TextView text, bool comment) {
  Text out;
  for (char16_t c : text) {
    if (c == u'\f' && !comment) {
      out.push_back(u' ');
    } else if (c == 0xFFFE || c == 0xFFFF) {
      out.push_back(0xFFFD);
    } else if (comment && c == u'-' && !out.empty() && out.back() == u'-') {
      out += u" -";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Where an error is, as the suite gives it: "code line:column", both from
// 1, a CR LF pair one line break, the end of the input one past its last
// unit.
std::string ErrorPlace(std::string_view code, TextView input, std::size_t position) {
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < position && i < input.size(); ++i) {
    const bool crBeforeLf = input[i] == u'\r' && i + 1 < input.size() && input[i + 1] == u'\n';
    if (input[i] == u'\n' || (input[i] == u'\r' && !crBeforeLf)) {
      ++line;
      lineStart = i + 1;
    }
  }
  return std::string(code) + " " + std::to_string(line) + ":" + std::to_string(position - lineStart + 1);
}

struct Tokenized {
  json tokens = json::array();
  std::vector<std::string> errors;  // as ErrorPlace gives them
  std::string failure;  // a token the suite's format cannot show (repeated attribute names)
};

Tokenized Tokenize(TextView input, std::string_view initialState, const std::string* lastStartTag, bool xmlInfoset) {
  Tokenizer tokenizer(input);
  tokenizer.CollectErrors(true);
  if (initialState == "PLAINTEXT state") tokenizer.SwitchTo(ContentModel::Plaintext);
  if (initialState == "RCDATA state") tokenizer.SwitchTo(ContentModel::Rcdata);
  if (initialState == "RAWTEXT state") tokenizer.SwitchTo(ContentModel::Rawtext);
  if (initialState == "Script data state") tokenizer.SwitchTo(ContentModel::ScriptData);
  if (initialState == "CDATA section state") tokenizer.StartInCdataSection();
  if (lastStartTag) tokenizer.SetLastStartTag(FromUtf8(*lastStartTag));
  const auto shown = [&](TextView text, bool comment = false) {
    return Shown(xmlInfoset ? CoercedToInfoset(text, comment) : Text(text));
  };
  Tokenized run;
  Token token;
  for (std::size_t count = 0;; ++count) {
    if (count > input.size() + 2) {
      run.failure = "no end of file after a token per input unit";
      break;
    }
    tokenizer.Next(token);
    if (token.kind == TokenKind::EndOfFile) break;
    switch (token.kind) {
      case TokenKind::Doctype:
        run.tokens.push_back({"DOCTYPE", token.hasName ? json(shown(token.name)) : json(nullptr),
                              token.publicId ? json(shown(*token.publicId)) : json(nullptr),
                              token.systemId ? json(shown(*token.systemId)) : json(nullptr), !token.forceQuirks});
        break;
      case TokenKind::StartTag: {
        json attributes = json::object();
        for (const Attribute& attribute : token.attributes) {
          if (attributes.contains(shown(attribute.name))) run.failure = "repeated attribute " + shown(attribute.name);
          attributes[shown(attribute.name)] = shown(attribute.value);
        }
        json tag = {"StartTag", shown(token.name), attributes};
        if (token.selfClosing) tag.push_back(true);
        run.tokens.push_back(tag);
        break;
      }
      case TokenKind::EndTag:
        if (!token.attributes.empty()) run.failure = "end tag with attributes";
        run.tokens.push_back({"EndTag", shown(token.name)});
        break;
      case TokenKind::Comment:
        run.tokens.push_back({"Comment", shown(token.data, true)});
        break;
      case TokenKind::Characters:
        // Never coalesced here: the tokenizer promises whole runs.
        run.tokens.push_back({"Character", shown(token.data)});
        break;
      case TokenKind::EndOfFile:
        break;
    }
  }
  for (const ParseError& error : tokenizer.Errors()) run.errors.push_back(ErrorPlace(error.code, input, error.position));
  return run;
}

struct SuiteFile {
  const char* name;
  int runs;  // tests times their initial states, as the suite has them
};

// Every file of the suite, with its number of runs: a file missing or cut
// short fails instead of passing with fewer cases.
constexpr SuiteFile kSuiteFiles[] = {
    {"contentModelFlags.test", 24},    {"domjs.test", 59},       {"entities.test", 80},
    {"escapeFlag.test", 9},            {"namedEntities.test", 4210}, {"numericEntities.test", 336},
    {"pendingSpecChanges.test", 1},    {"test1.test", 69},       {"test2.test", 45},
    {"test3.test", 1786},              {"test4.test", 85},       {"unicodeChars.test", 323},
    {"unicodeCharsProblematic.test", 5}, {"xmlViolation.test", 4},
};

void PrintTo(const SuiteFile& file, std::ostream* os) { *os << file.name; }

class Html5libTokenizerSuite : public ::testing::TestWithParam<SuiteFile> {};

TEST_P(Html5libTokenizerSuite, TokensAndErrorsAreTheSuites) {
  const SuiteFile& file = GetParam();
  std::ifstream in(SuiteFolder() / file.name);
  ASSERT_TRUE(in) << "cannot read " << (SuiteFolder() / file.name);
  const json suite = json::parse(in);
  const bool xmlInfoset = suite.contains("xmlViolationTests");
  const json& tests = xmlInfoset ? suite.at("xmlViolationTests") : suite.at("tests");
  int runs = 0;
  int tokenFailures = 0;
  int errorFailures = 0;
  for (const json& test : tests) {
    const bool doubleEscaped = test.value("doubleEscaped", false);
    const Text raw = FromUtf8(test.at("input").get<std::string>());
    const Text input = doubleEscaped ? Unescape(raw) : raw;
    const json expected = ShownExpected(test.at("output"), doubleEscaped);
    std::vector<std::string> expectedErrors;
    for (const json& error : test.value("errors", json::array()))
      expectedErrors.push_back(error.at("code").get<std::string>() + " " + std::to_string(error.at("line").get<int>()) +
                               ":" + std::to_string(error.at("col").get<int>()));
    const std::string lastStartTag = test.value("lastStartTag", std::string());
    const json states = test.value("initialStates", json::array({"Data state"}));
    for (const json& state : states) {
      ++runs;
      const Tokenized run = Tokenize(input, state.get<std::string>(), test.contains("lastStartTag") ? &lastStartTag : nullptr,
                               xmlInfoset);
      const std::string where = std::string(file.name) + ": " + test.at("description").get<std::string>() + " (" +
                                state.get<std::string>() + ")\n  input:    " + Shown(input);
      if (run.tokens != expected || !run.failure.empty()) {
        ++tokenFailures;
        ADD_FAILURE() << where << "\n  expected: " << expected.dump() << "\n  actual:   " << run.tokens.dump() << " "
                      << run.failure;
      }
      // The infoset tests name no errors: theirs are those of other tests.
      if (!xmlInfoset && run.errors != expectedErrors) {
        ++errorFailures;
        ADD_FAILURE() << where << "\n  expected errors: " << json(expectedErrors).dump()
                      << "\n  actual errors:   " << json(run.errors).dump();
      }
    }
  }
  EXPECT_EQ(runs, file.runs) << file.name << ": the suite's number of runs";
  EXPECT_EQ(tokenFailures, 0) << file.name;
  EXPECT_EQ(errorFailures, 0) << file.name;
}

INSTANTIATE_TEST_SUITE_P(AllFiles, Html5libTokenizerSuite, ::testing::ValuesIn(kSuiteFiles),
                         [](const ::testing::TestParamInfo<SuiteFile>& info) {
                           std::string name = info.param.name;
                           return name.substr(0, name.find('.'));
                         });

TEST(Html5libTokenizerSuiteFiles, EveryFileOfTheFolderIsRun) {
  std::set<std::string> listed;
  for (const SuiteFile& file : kSuiteFiles) listed.insert(file.name);
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(SuiteFolder()))
    if (entry.path().extension() == ".test") found.insert(entry.path().filename().string());
  EXPECT_EQ(found, listed);
}

// ---------------------------------------------------------------------------
// What the suite does not show.

struct Seen {
  TokenKind kind;
  std::string text;  // name, or data for comments and characters
  std::size_t position;
};

std::vector<Seen> AllTokens(Tokenizer& tokenizer) {
  std::vector<Seen> seen;
  Token token;
  do {
    tokenizer.Next(token);
    const TextView text = token.kind == TokenKind::Characters || token.kind == TokenKind::Comment ? token.data : token.name;
    seen.push_back({token.kind, Shown(text), token.position});
  } while (token.kind != TokenKind::EndOfFile && seen.size() < 1000);
  return seen;
}

bool operator==(const Seen& a, const Seen& b) {
  return a.kind == b.kind && a.text == b.text && a.position == b.position;
}
void PrintTo(const Seen& seen, std::ostream* os) {
  *os << "{" << static_cast<int>(seen.kind) << ", \"" << seen.text << "\", " << seen.position << "}";
}

constexpr auto kDoctype = TokenKind::Doctype;
constexpr auto kStart = TokenKind::StartTag;
constexpr auto kEnd = TokenKind::EndTag;
constexpr auto kComment = TokenKind::Comment;
constexpr auto kText = TokenKind::Characters;
constexpr auto kEof = TokenKind::EndOfFile;

struct PositionCase {
  const char16_t* input;
  std::vector<Seen> tokens;
};

// Positions are in units of the input as given, before CR LF becomes LF.
TEST(HtmlTokenizer, TokenPositions) {
  const PositionCase cases[] = {
      {u"ab<p class=x>cd</p>", {{kText, "ab", 0}, {kStart, "p", 2}, {kText, "cd", 13}, {kEnd, "p", 15}, {kEof, "", 19}}},
      {u"<!DOCTYPE html><!--c--><?pi>",
       {{kDoctype, "html", 0}, {kComment, "c", 15}, {kComment, "?pi", 23}, {kEof, "", 28}}},
      {u"a\r\nb\rc<br>\r\n", {{kText, "a\\u000Ab\\u000Ac", 0}, {kStart, "br", 6}, {kText, "\\u000A", 10}, {kEof, "", 12}}},
      {u"x < y &amp; </", {{kText, "x < y & </", 0}, {kEof, "", 14}}},
      {u"&lt;<b>", {{kText, "<", 0}, {kStart, "b", 4}, {kEof, "", 7}}},
      {u"<3</3>", {{kText, "<3", 0}, {kComment, "3", 2}, {kEof, "", 6}}},
      {u"", {{kEof, "", 0}}},
  };
  for (const PositionCase& c : cases) {
    Tokenizer tokenizer(c.input);
    EXPECT_EQ(AllTokens(tokenizer), c.tokens) << Shown(c.input);
  }
}

// The tree rules switch the content model after the start tag that opens
// an element of raw text; the end tag that closes it is the one named by
// the last start tag the tokenizer handed over.
TEST(HtmlTokenizer, SwitchToAfterAStartTag) {
  struct Case {
    const char16_t* input;
    ContentModel model;
    std::vector<Seen> tokens;
  };
  const Case cases[] = {
      {u"a<title>x &amp; <b></tit</title>y&amp;",
       ContentModel::Rcdata,
       {{kText, "a", 0}, {kStart, "title", 1}, {kText, "x & <b></tit", 8}, {kEnd, "title", 24},
        {kText, "y&", 32}, {kEof, "", 38}}},
      {u"<style>a &amp; </STYLE >", ContentModel::Rawtext,
       {{kStart, "style", 0}, {kText, "a &amp; ", 7}, {kEnd, "style", 15}, {kEof, "", 24}}},
      {u"<script><!--<script></script>--></script>x", ContentModel::ScriptData,
       {{kStart, "script", 0}, {kText, "<!--<script></script>-->", 8}, {kEnd, "script", 32}, {kText, "x", 41},
        {kEof, "", 42}}},
      {u"<plaintext></plaintext>&amp;", ContentModel::Plaintext,
       {{kStart, "plaintext", 0}, {kText, "</plaintext>&amp;", 11}, {kEof, "", 28}}},
  };
  for (const Case& c : cases) {
    Tokenizer tokenizer(c.input);
    std::vector<Seen> seen;
    Token token;
    do {
      tokenizer.Next(token);
      const TextView text = token.kind == TokenKind::Characters ? token.data : token.name;
      seen.push_back({token.kind, Shown(text), token.position});
      if (token.kind == TokenKind::StartTag) tokenizer.SwitchTo(c.model);
      if (token.kind == TokenKind::EndTag) tokenizer.SwitchTo(ContentModel::Data);
    } while (token.kind != TokenKind::EndOfFile && seen.size() < 100);
    EXPECT_EQ(seen, c.tokens) << Shown(c.input);
  }
}

// "<![CDATA[" opens a section in foreign content (svg, math) and a bogus
// comment elsewhere, as the tree rules say at each point.
TEST(HtmlTokenizer, CdataOnlyWhereAllowed) {
  const Text input = u"<![CDATA[a<b]]]><![CDATA[c]]>";
  Tokenizer tokenizer(input);
  tokenizer.CollectErrors(true);
  Token token;
  tokenizer.Next(token);
  EXPECT_EQ(token.kind, TokenKind::Comment);
  EXPECT_EQ(token.data, u"[CDATA[a<b]]]");
  ASSERT_EQ(tokenizer.Errors().size(), 1u);
  EXPECT_STREQ(tokenizer.Errors()[0].code, "cdata-in-html-content");
  tokenizer.SetCdataAllowed(true);
  tokenizer.Next(token);
  EXPECT_EQ(token.kind, TokenKind::Characters);
  EXPECT_EQ(token.data, u"c");
  EXPECT_EQ(token.position, 25u);
  tokenizer.Next(token);
  EXPECT_EQ(token.kind, TokenKind::EndOfFile);
  EXPECT_EQ(tokenizer.Errors().size(), 1u);
}

// One Token read over and over, as the tree rules read: nothing of one
// token may show in the next.
TEST(HtmlTokenizer, AReusedTokenKeepsNothingOfTheOneBefore) {
  const Text input =
      u"<!DOCTYPE html PUBLIC \"p\" \"s\"><a href=x title=y/>text<!--c--></a b=c><input value=\"v\" v=w>";
  Tokenizer tokenizer(input);
  Token token;
  const auto next = [&] {
    tokenizer.Next(token);
    return token.kind;
  };
  ASSERT_EQ(next(), TokenKind::Doctype);
  EXPECT_EQ(token.publicId, Text(u"p"));
  ASSERT_EQ(next(), TokenKind::StartTag);
  EXPECT_FALSE(token.publicId || token.systemId || token.hasName);
  ASSERT_EQ(token.attributes.size(), 2u);
  EXPECT_EQ(token.attributes[1].value, u"y/");
  ASSERT_EQ(next(), TokenKind::Characters);
  EXPECT_TRUE(token.attributes.empty() && token.name.empty() && !token.selfClosing);
  EXPECT_EQ(token.data, u"text");
  ASSERT_EQ(next(), TokenKind::Comment);
  EXPECT_EQ(token.data, u"c");
  ASSERT_EQ(next(), TokenKind::EndTag);
  EXPECT_EQ(token.name, u"a");
  EXPECT_TRUE(token.attributes.empty() && token.data.empty());
  ASSERT_EQ(next(), TokenKind::StartTag);
  ASSERT_EQ(token.attributes.size(), 2u);
  EXPECT_EQ(token.attributes[0].name, u"value");
  EXPECT_EQ(token.attributes[0].value, u"v");
  EXPECT_EQ(token.attributes[1].name, u"v");
  EXPECT_EQ(token.attributes[1].value, u"w");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(next(), TokenKind::EndOfFile);
    EXPECT_EQ(token.position, input.size());
    EXPECT_TRUE(token.attributes.empty() && token.name.empty());
  }
}

// The suite's tags have a few attributes; a tag of many is checked for
// repeated names by hash. Each repeat keeps the first value, in any place.
TEST(HtmlTokenizer, RepeatedNamesAmongManyAttributes) {
  Text input = u"<x";
  for (int i = 0; i < 300; ++i) input += u" a" + T(std::to_string(i)) + u"=" + T(std::to_string(i));
  input += u" a0=again a17=again a299=again A150=again a300=new a0=again>";
  Tokenizer tokenizer(input);
  tokenizer.CollectErrors(true);
  Token token;
  tokenizer.Next(token);
  ASSERT_EQ(token.kind, TokenKind::StartTag);
  ASSERT_EQ(token.attributes.size(), 301u);
  std::set<Text> names;
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(token.attributes[i].name, u"a" + T(std::to_string(i)));
    EXPECT_EQ(token.attributes[i].value, T(std::to_string(i)));
    names.insert(token.attributes[i].name);
  }
  EXPECT_EQ(token.attributes[300].value, u"new");
  std::vector<std::string> codes;
  for (const ParseError& error : tokenizer.Errors()) codes.push_back(error.code);
  EXPECT_EQ(codes, std::vector<std::string>(5, "duplicate-attribute"));
  // A later tag of few attributes starts afresh.
  Tokenizer again(u"<x a=1 b=2><y b=3 a=4 b=5>");
  again.Next(token);
  again.Next(token);
  ASSERT_EQ(token.attributes.size(), 2u);
  EXPECT_EQ(token.attributes[1].value, u"4");
}

// Errors are found only when asked for, and the input's own (controls,
// noncharacters, lone surrogates) come in reading order among the others.
TEST(HtmlTokenizer, ErrorsInReadingOrder) {
  Text input = u"a\u0001<\u0002>\uFDD0&amp_<a a a>";
  input[10] = 0xD800;  // a lone surrogate
  Tokenizer quiet(input);
  Token token;
  do quiet.Next(token);
  while (token.kind != TokenKind::EndOfFile);
  EXPECT_TRUE(quiet.Errors().empty());

  Tokenizer tokenizer(input);
  tokenizer.CollectErrors(true);
  do tokenizer.Next(token);
  while (token.kind != TokenKind::EndOfFile);
  std::vector<std::pair<std::string, std::size_t>> errors;
  for (const ParseError& error : tokenizer.Errors()) errors.emplace_back(error.code, error.position);
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"control-character-in-input-stream", 1},
      {"control-character-in-input-stream", 3},
      {"invalid-first-character-of-tag-name", 3},
      {"noncharacter-in-input-stream", 5},
      {"missing-semicolon-after-character-reference", 10},
      {"surrogate-in-input-stream", 10},
      {"duplicate-attribute", 17},
  };
  EXPECT_EQ(errors, expected);
}

}  // namespace
}  // namespace pelmet::browser
