/*
 * Tokenizes UTF-16 input by running a state machine held behind a pointer; Next asks it for one
 * token at a time and hands back its buffers by swapping, so text and attribute storage is reused
 * from token to token. A run of characters gathered before a token is returned first while the
 * token waits in `waiting`, and once EndOfFile is given it is given on every later call.
 * Attributes are recycled through a spare list and removed by count rather than freed. Input-level
 * errors (controls, surrogates, noncharacters) are found lazily by scanning from the last checked
 * position, before each reported error and after each run.
 */
#include "browser/html_tokenizer.hpp"

#include <utility>

#include "browser/html_tokenizer_machine.hpp"
#include "text/unicode.hpp"

namespace pelmet::browser {

namespace {

// Noncharacters are U+FDD0 to U+FDEF and every code point whose low 16 bits are FFFE or FFFF, such
// as U+FFFE or U+1FFFF.
constexpr bool IsNoncharacter(char32_t c) noexcept { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// Controls other than NUL and ASCII white space.
constexpr bool IsReportedControl(char16_t c) noexcept {
  // Covers U+0001 to U+001F except tab, LF, FF and CR, and U+007F to U+009F; NUL is left out here.
  return (c < 0x20 && c != 0 && c != u'\t' && c != u'\n' && c != u'\f' && c != u'\r') || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

void Tokenizer::Machine::Run() {
  ready = Ready::Nothing;
  while (ready == Ready::Nothing) {
    // Dispatch depends on the order of the State enumerators: each group of states lies in one
    // range, so a new state must be placed within its group's range.
    if (state <= State::CdataSectionEnd)
      RunText();
    else if (state <= State::SelfClosingStartTag)
      RunTag();
    else if (state <= State::CommentEndBang)
      RunComment();
    else if (state <= State::BogusDoctype)
      RunDoctype();
    else
      RunReference();
  }
  // Every run ends with the input read so far checked, so input errors are never left behind the
  // position.
  if (collectErrors) CheckInputUpTo(pos);
}

namespace {

// Clears every part of `token` but its kind, keeping the buffers; its
// attributes go to `spare`.
void ClearToken(Token& token, std::vector<Attribute>& spare) {
  token.name.clear();
  // Moved attributes keep their buffers for StartAttribute to reuse.
  for (Attribute& attribute : token.attributes) spare.push_back(std::move(attribute));
  token.attributes.clear();
  token.selfClosing = false;
  token.data.clear();
  token.hasName = false;
  token.publicId.reset();
  token.systemId.reset();
  token.forceQuirks = false;
}

}  // namespace

void Tokenizer::Machine::Start(TokenKind kind) noexcept {
  current.kind = kind;
  current.name.clear();
  // The attribute objects are kept; a zero count marks every slot free for reuse.
  attributeCount = 0;
  current.selfClosing = false;
  current.data.clear();
  current.hasName = false;
  current.publicId.reset();
  current.systemId.reset();
  current.forceQuirks = false;
  current.position = markupStart;
}

void Tokenizer::Machine::StartTag(TokenKind kind) noexcept {
  Start(kind);
  attributeNames.Clear();
  repeatedAttribute = false;
}

// A repeated previous attribute is dropped first, so its slot is taken by the new one. Reuses the
// slot at attributeCount if the vector has one, then a spare, and creates a new one only when
// neither exists.
void Tokenizer::Machine::StartAttribute() {
  DropRepeatedAttribute();
  if (attributeCount < current.attributes.size()) {
    Attribute& reused = current.attributes[attributeCount];
    reused.name.clear();
    reused.value.clear();
  } else if (spareAttributes.empty()) {
    current.attributes.emplace_back();
  } else {
    current.attributes.push_back(std::move(spareAttributes.back()));
    spareAttributes.pop_back();
    current.attributes.back().name.clear();
    current.attributes.back().value.clear();
  }
  ++attributeCount;
}

void Tokenizer::Machine::EndAttributeName() {
  // The repeated attribute stays counted while its value is read, then is dropped by the next
  // StartAttribute or Emit, so the first value of a name is what remains.
  if (!attributeNames.Repeats(current.attributes, attributeCount)) return;
  Error(errors::kDuplicateAttribute);
  repeatedAttribute = true;
}

void Tokenizer::Machine::DropRepeatedAttribute() noexcept {
  if (!repeatedAttribute) return;
  --attributeCount;
  repeatedAttribute = false;
}

void Tokenizer::Machine::TrimAttributes() {
  // Slots past the count go to the spares, so the emitted vector holds exactly attributeCount
  // attributes.
  while (current.attributes.size() > attributeCount) {
    spareAttributes.push_back(std::move(current.attributes.back()));
    current.attributes.pop_back();
  }
}

void Tokenizer::Machine::Emit() {
  if (current.kind == TokenKind::StartTag) {
    DropRepeatedAttribute();
    // Kept for judging whether a later end tag is appropriate.
    lastStartTag.assign(current.name);
  } else if (current.kind == TokenKind::EndTag) {
    DropRepeatedAttribute();
    if (attributeCount > 0) {
      Error(errors::kEndTagWithAttributes);
      // An end tag's attributes are reported once and then discarded.
      attributeCount = 0;
    }
    if (current.selfClosing) Error(errors::kEndTagWithTrailingSolidus);
  }
  TrimAttributes();
  ready = Ready::Current;
}

void Tokenizer::Machine::Report(const char* code, std::size_t where) {
  // What was read before the error was met is checked first, so that the
  // errors come in the order the standard meets them.
  CheckInputUpTo(pos);
  errors.push_back({code, where});
}

void Tokenizer::Machine::CheckInputUpTo(std::size_t end) {
  // Checking resumes from inputCheckedTo, so each unit is checked at most once.
  std::size_t i = inputCheckedTo;
  for (; i < end; ++i) {
    const char16_t c = input[i];
    // Below U+00A0 only controls can be reported; surrogates and noncharacters lie higher.
    if (c < 0xA0) {
      if (IsReportedControl(c)) errors.push_back({errors::kControlCharacterInInput, i});
    } else if (unicode::IsHighSurrogate(c) && i + 1 < input.size() && unicode::IsLowSurrogate(input[i + 1])) {
      if (IsNoncharacter(unicode::CombineSurrogates(c, input[i + 1]))) errors.push_back({errors::kNoncharacterInInput, i});
      ++i;
    } else if (unicode::IsSurrogate(c)) {
      errors.push_back({errors::kSurrogateInInput, i});
    } else if (IsNoncharacter(c)) {
      errors.push_back({errors::kNoncharacterInInput, i});
    }
  }
  // inputCheckedTo only moves forward.
  if (i > inputCheckedTo) inputCheckedTo = i;
}

Tokenizer::Tokenizer(TextView input) : machine_(std::make_unique<Machine>(input)) {}
Tokenizer::~Tokenizer() = default;
Tokenizer::Tokenizer(Tokenizer&&) noexcept = default;
Tokenizer& Tokenizer::operator=(Tokenizer&&) noexcept = default;

void Tokenizer::Next(Token& token) {
  Machine& m = *machine_;
  using Ready = Machine::Ready;
  Ready give = m.waiting;
  m.waiting = Ready::Nothing;
  // After the end has been given once, nothing is pending or run again.
  if (m.ended) give = Ready::EndOfFile;
  if (give == Ready::Nothing) {
    m.Run();
    give = m.ready;
    // The machine gathers characters before the token it stops on; those are handed out first and
    // the token stays in `waiting` for the next call, which returns it without running.
    if (!m.characters.empty()) {
      // The characters before the token go first; the token waits.
      m.waiting = give;
      ClearToken(token, m.spareAttributes);
      token.kind = TokenKind::Characters;
      token.data.swap(m.characters);
      // The swap leaves the caller's old buffer in `characters`; clearing it keeps its capacity
      // for the next run.
      m.characters.clear();
      token.position = m.charactersPosition;
      return;
    }
  }
  if (give == Ready::Current) {
    // Texts are swapped, not copied: `current` takes the caller's old
    // buffers for the next token.
    const auto hand = [](Text& to, Text& from) {
      // An empty field clears the caller's text instead of trading buffers.
      if (from.empty())
        to.clear();
      else
        to.swap(from);
    };
    token.kind = m.current.kind;
    hand(token.name, m.current.name);
    // The machine receives the caller's old attribute vector; Start's zeroed count makes all of
    // its slots reusable.
    token.attributes.swap(m.current.attributes);
    token.selfClosing = m.current.selfClosing;
    hand(token.data, m.current.data);
    token.hasName = m.current.hasName;
    token.publicId.swap(m.current.publicId);
    token.systemId.swap(m.current.systemId);
    token.forceQuirks = m.current.forceQuirks;
    token.position = m.current.position;
    return;
  }
  // Reached when the machine's run gives neither characters nor a current token: from then on
  // every call gives EndOfFile at the end of the input.
  m.ended = true;
  ClearToken(token, m.spareAttributes);
  token.kind = TokenKind::EndOfFile;
  token.position = m.input.size();
}

void Tokenizer::SwitchTo(ContentModel model) noexcept {
  static constexpr State kStates[] = {State::Data, State::Rcdata, State::Rawtext, State::ScriptData, State::Plaintext};
  // Indexes by the enum's value, so kStates must stay in ContentModel's order.
  machine_->state = kStates[static_cast<std::size_t>(model)];
}

void Tokenizer::SetCdataAllowed(bool allowed) noexcept { machine_->cdataAllowed = allowed; }

void Tokenizer::SetLastStartTag(TextView name) { machine_->lastStartTag.assign(name); }

void Tokenizer::StartInCdataSection() noexcept { machine_->state = State::CdataSection; }

void Tokenizer::CollectErrors(bool collect) noexcept {
  Machine& m = *machine_;
  // What was read while errors were not collected is not checked later.
  if (collect && !m.collectErrors && m.inputCheckedTo < m.pos) m.inputCheckedTo = m.pos;
  m.collectErrors = collect;
}

const std::vector<ParseError>& Tokenizer::Errors() const noexcept { return machine_->errors; }

}  // namespace pelmet::browser
