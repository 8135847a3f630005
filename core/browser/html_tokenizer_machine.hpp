// The tokenizer's state machine, shared by the files that hold its states:
//   html_tokenizer.cpp             handing tokens over, parse errors
//   html_tokenizer_text.cpp        data, RCDATA, RAWTEXT, script data, PLAINTEXT, CDATA
//   html_tokenizer_tags.cpp        tags and their attributes
//   html_tokenizer_comments.cpp    markup declarations, comments
//   html_tokenizer_doctype.cpp     DOCTYPE
//   html_tokenizer_references.cpp character references
// The states are the HTML standard's, under its names. A few are folded
// together where they differ only in a quote or in the state they return
// to, which a field keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "browser/html_tokenizer.hpp"
#include "browser/html_tokenizer_attribute_names.hpp"

namespace pelmet::browser {

enum class State : std::uint8_t {
  // Text (html_tokenizer_text.cpp).
  Data,
  Rcdata,
  Rawtext,
  ScriptData,
  Plaintext,
  RcdataLessThanSign,
  RawtextLessThanSign,
  ScriptDataLessThanSign,
  TextEndTagOpen,  // RCDATA, RAWTEXT, script data (escaped) end tag open: textState says which
  TextEndTagName,  // ... end tag name
  ScriptDataEscapeStart,
  ScriptDataEscapeStartDash,
  ScriptDataEscaped,
  ScriptDataEscapedDash,
  ScriptDataEscapedDashDash,
  ScriptDataEscapedLessThanSign,
  ScriptDataDoubleEscapeStart,
  ScriptDataDoubleEscaped,
  ScriptDataDoubleEscapedDash,
  ScriptDataDoubleEscapedDashDash,
  ScriptDataDoubleEscapedLessThanSign,
  ScriptDataDoubleEscapeEnd,
  CdataSection,
  CdataSectionBracket,
  CdataSectionEnd,
  // Tags (html_tokenizer_tags.cpp).
  TagOpen,
  EndTagOpen,
  TagName,
  BeforeAttributeName,
  AttributeName,
  AfterAttributeName,
  BeforeAttributeValue,
  AttributeValueQuoted,  // double- or single-quoted: quote says which
  AttributeValueUnquoted,
  AfterAttributeValueQuoted,
  SelfClosingStartTag,
  // Markup declarations and comments (html_tokenizer_comments.cpp).
  MarkupDeclarationOpen,
  BogusComment,
  CommentStart,
  CommentStartDash,
  Comment,
  CommentLessThanSign,
  CommentLessThanSignBang,
  CommentLessThanSignBangDash,
  CommentLessThanSignBangDashDash,
  CommentEndDash,
  CommentEnd,
  CommentEndBang,
  // DOCTYPE (html_tokenizer_doctype.cpp).
  Doctype,
  BeforeDoctypeName,
  DoctypeName,
  AfterDoctypeName,
  AfterDoctypePublicKeyword,
  BeforeDoctypePublicIdentifier,
  DoctypePublicIdentifierQuoted,
  AfterDoctypePublicIdentifier,
  BetweenDoctypePublicAndSystemIdentifiers,
  AfterDoctypeSystemKeyword,
  BeforeDoctypeSystemIdentifier,
  DoctypeSystemIdentifierQuoted,
  AfterDoctypeSystemIdentifier,
  BogusDoctype,
  // Character references (html_tokenizer_references.cpp).
  CharacterReference,
  AmbiguousAmpersand,
};

// What a state reads: a UTF-16 unit, or kEof past the input's end.
using Unit = std::uint32_t;
inline constexpr Unit kEof = 0x10000;

constexpr bool IsSpace(Unit c) noexcept { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f'; }
constexpr bool IsUpperAlpha(Unit c) noexcept { return c >= u'A' && c <= u'Z'; }
constexpr bool IsLowerAlpha(Unit c) noexcept { return c >= u'a' && c <= u'z'; }
constexpr bool IsAlpha(Unit c) noexcept { return IsUpperAlpha(c) || IsLowerAlpha(c); }
constexpr bool IsDigit(Unit c) noexcept { return c >= u'0' && c <= u'9'; }
constexpr bool IsAlphanumeric(Unit c) noexcept { return IsAlpha(c) || IsDigit(c); }
constexpr char16_t Lower(Unit c) noexcept { return static_cast<char16_t>(IsUpperAlpha(c) ? c + 0x20 : c); }

inline constexpr char16_t kReplacement = 0xFFFD;

// The standard's parse error codes.
namespace errors {
inline constexpr const char* kAbruptClosingOfEmptyComment = "abrupt-closing-of-empty-comment";
inline constexpr const char* kAbruptDoctypePublicIdentifier = "abrupt-doctype-public-identifier";
inline constexpr const char* kAbruptDoctypeSystemIdentifier = "abrupt-doctype-system-identifier";
inline constexpr const char* kAbsenceOfDigits = "absence-of-digits-in-numeric-character-reference";
inline constexpr const char* kCdataInHtmlContent = "cdata-in-html-content";
inline constexpr const char* kOutsideUnicodeRange = "character-reference-outside-unicode-range";
inline constexpr const char* kControlCharacterInInput = "control-character-in-input-stream";
inline constexpr const char* kControlCharacterReference = "control-character-reference";
inline constexpr const char* kDuplicateAttribute = "duplicate-attribute";
inline constexpr const char* kEndTagWithAttributes = "end-tag-with-attributes";
inline constexpr const char* kEndTagWithTrailingSolidus = "end-tag-with-trailing-solidus";
inline constexpr const char* kEofBeforeTagName = "eof-before-tag-name";
inline constexpr const char* kEofInCdata = "eof-in-cdata";
inline constexpr const char* kEofInComment = "eof-in-comment";
inline constexpr const char* kEofInDoctype = "eof-in-doctype";
inline constexpr const char* kEofInScriptComment = "eof-in-script-html-comment-like-text";
inline constexpr const char* kEofInTag = "eof-in-tag";
inline constexpr const char* kIncorrectlyClosedComment = "incorrectly-closed-comment";
inline constexpr const char* kIncorrectlyOpenedComment = "incorrectly-opened-comment";
inline constexpr const char* kInvalidAfterDoctypeName = "invalid-character-sequence-after-doctype-name";
inline constexpr const char* kInvalidFirstCharacterOfTagName = "invalid-first-character-of-tag-name";
inline constexpr const char* kMissingAttributeValue = "missing-attribute-value";
inline constexpr const char* kMissingDoctypeName = "missing-doctype-name";
inline constexpr const char* kMissingDoctypePublicIdentifier = "missing-doctype-public-identifier";
inline constexpr const char* kMissingDoctypeSystemIdentifier = "missing-doctype-system-identifier";
inline constexpr const char* kMissingEndTagName = "missing-end-tag-name";
inline constexpr const char* kMissingQuoteBeforePublicIdentifier = "missing-quote-before-doctype-public-identifier";
inline constexpr const char* kMissingQuoteBeforeSystemIdentifier = "missing-quote-before-doctype-system-identifier";
inline constexpr const char* kMissingSemicolon = "missing-semicolon-after-character-reference";
inline constexpr const char* kMissingSpaceAfterPublicKeyword = "missing-whitespace-after-doctype-public-keyword";
inline constexpr const char* kMissingSpaceAfterSystemKeyword = "missing-whitespace-after-doctype-system-keyword";
inline constexpr const char* kMissingSpaceBeforeDoctypeName = "missing-whitespace-before-doctype-name";
inline constexpr const char* kMissingSpaceBetweenAttributes = "missing-whitespace-between-attributes";
inline constexpr const char* kMissingSpaceBetweenIdentifiers =
    "missing-whitespace-between-doctype-public-and-system-identifiers";
inline constexpr const char* kNestedComment = "nested-comment";
inline constexpr const char* kNoncharacterReference = "noncharacter-character-reference";
inline constexpr const char* kNoncharacterInInput = "noncharacter-in-input-stream";
inline constexpr const char* kNullCharacterReference = "null-character-reference";
inline constexpr const char* kSurrogateReference = "surrogate-character-reference";
inline constexpr const char* kSurrogateInInput = "surrogate-in-input-stream";
inline constexpr const char* kUnexpectedAfterSystemIdentifier = "unexpected-character-after-doctype-system-identifier";
inline constexpr const char* kUnexpectedInAttributeName = "unexpected-character-in-attribute-name";
inline constexpr const char* kUnexpectedInUnquotedValue = "unexpected-character-in-unquoted-attribute-value";
inline constexpr const char* kEqualsSignBeforeAttributeName = "unexpected-equals-sign-before-attribute-name";
inline constexpr const char* kUnexpectedNull = "unexpected-null-character";
inline constexpr const char* kQuestionMarkInsteadOfTagName = "unexpected-question-mark-instead-of-tag-name";
inline constexpr const char* kUnexpectedSolidusInTag = "unexpected-solidus-in-tag";
inline constexpr const char* kUnknownNamedReference = "unknown-named-character-reference";
}  // namespace errors

struct Tokenizer::Machine {
  explicit Machine(TextView text) : input(text) {}

  // Runs the states until a token other than characters is complete, or
  // the input ends; characters gather in `characters` meanwhile.
  void Run();

  // The input stream: `pos` is the next unit to read, `at` where the one
  // last read starts. A CR, alone or before LF, reads as one LF.
  TextView input;
  std::size_t pos = 0;
  std::size_t at = 0;

  Unit Consume() noexcept {
    at = pos;
    if (pos == input.size()) return kEof;
    const char16_t c = input[pos++];
    if (c != u'\r') return c;
    if (pos < input.size() && input[pos] == u'\n') ++pos;
    return u'\n';
  }
  // Reading the unit last read once more, in the state switched to.
  void Reconsume() noexcept { pos = at; }
  void ReconsumeIn(State next) noexcept {
    Reconsume();
    state = next;
  }

  State state = State::Data;
  State returnState = State::Data;  // where a character reference was met
  State textState = State::Rcdata;  // the text an end tag that is not appropriate stays in
  char16_t quote = u'"';            // of the quoted attribute value or DOCTYPE identifier
  bool cdataAllowed = false;

  // Characters since the last token, and where the first of them was.
  Text characters;
  std::size_t charactersPosition = 0;

  void EmitCharacter(char16_t c, std::size_t where) {
    if (characters.empty()) charactersPosition = where;
    characters.push_back(c);
  }
  void EmitCharacters(TextView run, std::size_t where) {
    if (run.empty()) return;
    if (characters.empty()) charactersPosition = where;
    characters.append(run);
  }
  // Emits the unit just read as a character.
  void EmitCurrent(Unit c) { EmitCharacter(static_cast<char16_t>(c), at); }

  // The tag, comment or DOCTYPE being built, and where its "<" is.
  Token current;
  std::size_t markupStart = 0;

  void Start(TokenKind kind) noexcept;
  void StartTag(TokenKind kind) noexcept;
  void StartComment() noexcept { Start(TokenKind::Comment); }
  void StartDoctype() noexcept { Start(TokenKind::Doctype); }

  // The attributes of `current` are its first `attributeCount`; those
  // after them are left from tokens before, and are reused in place, their
  // texts keeping their buffers.
  std::size_t attributeCount = 0;
  void StartAttribute();
  Attribute& CurrentAttribute() noexcept { return current.attributes[attributeCount - 1]; }
  Text& AttributeValue() noexcept { return CurrentAttribute().value; }
  // Leaving the attribute name state: a repeated name is dropped (once its
  // value is read, which still decodes its character references).
  void EndAttributeName();
  void DropRepeatedAttribute() noexcept;
  // Leaves `current` its attributes only, the others going to the spares.
  void TrimAttributes();
  // Whether the end tag being read closes the element last opened.
  bool IsAppropriateEndTag() const noexcept { return current.name == lastStartTag; }

  // Spare attributes whose texts keep their buffers for the next tags.
  std::vector<Attribute> spareAttributes;
  AttributeNames attributeNames;
  bool repeatedAttribute = false;
  Text lastStartTag;

  // Where "&" of the character reference being read is.
  std::size_t referenceStart = 0;
  bool InAttributeValue() const noexcept {
    return returnState == State::AttributeValueQuoted || returnState == State::AttributeValueUnquoted;
  }
  // The standard's "flush code points consumed as a character reference".
  void FlushReference(TextView units) {
    if (InAttributeValue())
      AttributeValue().append(units);
    else
      EmitCharacters(units, referenceStart);
  }
  // Flushes the input from `pos` to `end` as it is, and reads on from `end`.
  void FlushReferenceRun(std::size_t end);

  // What Run stopped for; what waits for the next call after the
  // characters before it were handed over.
  enum class Ready : std::uint8_t { Nothing, Current, EndOfFile };
  Ready ready = Ready::Nothing;
  Ready waiting = Ready::Nothing;
  bool ended = false;  // the end of the file was handed over
  void Emit();  // `current`
  void EmitEndOfFile() noexcept { ready = Ready::EndOfFile; }

  // Parse errors, when collected: the tokenizer's own, and the input
  // stream's (controls, noncharacters, lone surrogates), which are found
  // as the units are read.
  bool collectErrors = false;
  std::vector<ParseError> errors;
  std::size_t inputCheckedTo = 0;

  void Error(const char* code) { ErrorAt(code, at); }
  void ErrorAt(const char* code, std::size_t where) {
    if (collectErrors) Report(code, where);
  }
  void Report(const char* code, std::size_t where);
  void CheckInputUpTo(std::size_t end);

  // The states, by group.
  void RunText();
  void RunTag();
  void RunComment();
  void RunDoctype();
  void RunReference();
  void NamedReference();
  void NumericReference();
};

}  // namespace pelmet::browser
