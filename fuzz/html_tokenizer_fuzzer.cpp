// The HTML tokenizer on any input, read two ways: the bytes after the first
// as markup (fuzz_input.hpp: ASCII as itself, 0xFF and two bytes any unit)
// in the content model the first byte chooses, and every two bytes as one
// UTF-16 unit in data. Whatever the input:
// - reading ends: each token but the last starts further on than the one
//   before, within the input, and the end of the file comes, then again;
// - no token holds a CR, unless a numeric character reference wrote one;
// - a tag's attribute names are distinct, and no tag, attribute or DOCTYPE
//   name holds A-Z;
// - reading into one reused Token gives what a fresh Token each time gives,
//   and collecting errors changes no token; the errors come in reading
//   order, within the input;
// - input without "<" and "&" is all text: the Characters tokens give it
//   back with newlines normalized (and NUL as U+FFFD outside data).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "browser/html_tokenizer.hpp"
#include "fuzz_input.hpp"

namespace {

using namespace pelmet;
using namespace pelmet::browser;

void Require(bool holds, const char* what, TextView input) {
  if (holds) return;
  std::fprintf(stderr, "tokenizer broken: %s\n  input of %zu units\n", what, input.size());
  std::abort();
}

struct Start {
  ContentModel model = ContentModel::Data;
  bool cdataSection = false;  // start in a CDATA section instead
  bool cdataAllowed = false;
};

bool SameToken(const Token& a, const Token& b) {
  if (a.kind != b.kind || a.name != b.name || a.selfClosing != b.selfClosing || a.data != b.data ||
      a.hasName != b.hasName || a.publicId != b.publicId || a.systemId != b.systemId || a.forceQuirks != b.forceQuirks ||
      a.position != b.position || a.attributes.size() != b.attributes.size())
    return false;
  for (std::size_t i = 0; i < a.attributes.size(); ++i)
    if (a.attributes[i].name != b.attributes[i].name || a.attributes[i].value != b.attributes[i].value) return false;
  return true;
}

bool HasCr(TextView text) { return text.find(u'\r') != TextView::npos; }
bool HasUpperAscii(TextView text) {
  for (char16_t c : text)
    if (c >= u'A' && c <= u'Z') return true;
  return false;
}

Tokenizer Started(TextView input, const Start& start) {
  Tokenizer tokenizer(input);
  if (start.cdataSection)
    tokenizer.StartInCdataSection();
  else
    tokenizer.SwitchTo(start.model);
  tokenizer.SetCdataAllowed(start.cdataAllowed);
  return tokenizer;
}

void Check(TextView input, const Start& start) {
  // Read once into one reused Token, collecting errors; once into a fresh
  // Token each time, without.
  Tokenizer reused = Started(input, start);
  reused.CollectErrors(true);
  Tokenizer fresh = Started(input, start);
  const bool crWritten = input.find(u"&#") != TextView::npos;
  Token token;
  Text text;
  std::size_t count = 0;
  std::size_t last = 0;
  for (;;) {
    reused.Next(token);
    Token other;
    fresh.Next(other);
    Require(SameToken(token, other), "a reused Token, or collecting errors, changes a token", input);
    if (token.kind == TokenKind::EndOfFile) break;
    Require(++count <= input.size(), "more tokens than units", input);
    Require(token.position < input.size(), "a token starts within the input", input);
    Require(count == 1 || token.position > last, "each token starts further on", input);
    last = token.position;
    if (!crWritten) {
      bool cr = HasCr(token.name) || HasCr(token.data) || (token.publicId && HasCr(*token.publicId)) ||
                (token.systemId && HasCr(*token.systemId));
      for (const Attribute& attribute : token.attributes) cr = cr || HasCr(attribute.name) || HasCr(attribute.value);
      Require(!cr, "a token holds a CR", input);
    }
    Require(!HasUpperAscii(token.name), "a name holds A-Z", input);
    for (std::size_t i = 0; i < token.attributes.size(); ++i) {
      Require(!HasUpperAscii(token.attributes[i].name), "an attribute name holds A-Z", input);
      for (std::size_t j = 0; j < i; ++j)
        Require(token.attributes[i].name != token.attributes[j].name, "an attribute name repeats", input);
    }
    if (token.kind == TokenKind::EndTag) Require(token.attributes.empty(), "an end tag keeps attributes", input);
    if (token.kind == TokenKind::Characters) {
      Require(!token.data.empty(), "an empty Characters token", input);
      text += token.data;
    }
  }
  Require(token.position == input.size(), "the end of the file is at the input's end", input);
  reused.Next(token);
  Require(token.kind == TokenKind::EndOfFile, "after the end of the file, the end again", input);

  std::size_t errorAt = 0;
  for (const ParseError& error : reused.Errors()) {
    Require(error.position >= errorAt && error.position <= input.size(), "errors in reading order", input);
    errorAt = error.position;
  }

  const bool plain = input.find_first_of(u"<&") == TextView::npos &&
                     (!start.cdataSection || input.find(u']') == TextView::npos);
  if (plain) {
    Text expected;
    for (std::size_t i = 0; i < input.size(); ++i) {
      char16_t c = input[i];
      if (c == u'\r') {
        if (i + 1 < input.size() && input[i + 1] == u'\n') ++i;
        c = u'\n';
      }
      if (c == 0 && !start.cdataSection && start.model != ContentModel::Data) c = 0xFFFD;
      expected.push_back(c);
    }
    Require(text == expected, "plain input comes back as its text", input);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  Start start;
  start.model = static_cast<ContentModel>(choice % 5);
  start.cdataSection = (choice & 0x70) == 0x70;
  start.cdataAllowed = (choice & 0x80) != 0;
  Check(fuzz::TextFromBytes(data + 1, size - 1), start);

  Text units(size / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  Check(units, Start{});
  return 0;
}
