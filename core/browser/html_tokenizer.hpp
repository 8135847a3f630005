// The HTML standard's tokenizer (13.2.5 Tokenization), over a page's text
// already decoded to UTF-16: the first half of reading a page as a browser
// does. The tree rules (the second half) drive it: after a start tag they
// switch it to the content model of the element (RCDATA for title and
// textarea, RAWTEXT, script data, PLAINTEXT) and tell it whether the
// adjusted current node is in foreign content (CDATA sections allowed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "pelmet/text.hpp"

namespace pelmet::browser {

struct Attribute {
  Text name;   // lower-cased ASCII
  Text value;  // character references decoded
};

enum class TokenKind : std::uint8_t { Doctype, StartTag, EndTag, Comment, Characters, EndOfFile };

struct Token {
  TokenKind kind = TokenKind::EndOfFile;
  Text name;                          // tag name, lower-cased ASCII; DOCTYPE name
  std::vector<Attribute> attributes;  // start tags: a repeated name keeps its first value; end tags: none
  bool selfClosing = false;
  Text data;                          // Characters: the text (one token for a whole run); Comment: its text
  // DOCTYPE only.
  bool hasName = false;
  std::optional<Text> publicId;
  std::optional<Text> systemId;
  bool forceQuirks = false;
  std::size_t position = 0;           // where the token starts in the input, in UTF-16 units
};

enum class ContentModel : std::uint8_t { Data, Rcdata, Rawtext, ScriptData, Plaintext };

// A parse error the standard names ("eof-in-tag", "unexpected-null-character"
// ...), for the conformance tests; reading goes on after every one.
struct ParseError {
  const char* code;
  std::size_t position;
};

class Tokenizer {
 public:
  // `input` must outlive the tokenizer. Newlines are normalized as the
  // standard's input stream does (CR LF and CR become LF).
  explicit Tokenizer(TextView input);
  ~Tokenizer();
  Tokenizer(Tokenizer&&) noexcept;
  Tokenizer& operator=(Tokenizer&&) noexcept;

  // Fills `token` with the next token. Adjacent characters come as one
  // Characters token. After EndOfFile, EndOfFile again.
  void Next(Token& token);

  // Set by the tree rules after they insert an element whose content is
  // RCDATA, RAWTEXT, script data or PLAINTEXT. The end tag that closes it is
  // the one named as the last start tag.
  void SwitchTo(ContentModel model) noexcept;
  // Whether "<![CDATA[" starts a CDATA section (in foreign content) or a
  // bogus comment (in HTML content).
  void SetCdataAllowed(bool allowed) noexcept;
  // For the conformance tests: the last start tag before the input (an
  // appropriate end tag is checked against it), and starting inside a
  // CDATA section, one of the states html5lib-tests start in.
  void SetLastStartTag(TextView name);
  void StartInCdataSection() noexcept;

  // Every parse error met so far, when collected.
  void CollectErrors(bool collect) noexcept;
  const std::vector<ParseError>& Errors() const noexcept;

 private:
  struct Machine;  // the state machine: html_tokenizer_machine.hpp
  std::unique_ptr<Machine> machine_;
};

}  // namespace pelmet::browser
