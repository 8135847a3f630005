// The states that read start and end tags and their attributes.
#include "browser/html_tokenizer_machine.hpp"
#include "browser/html_tokenizer_runs.hpp"

namespace pelmet::browser {

namespace {

// The units that end a run of a tag's name, an attribute's name, an
// unquoted value: white space (CR among it before it becomes LF), the
// units each state acts on, NUL.
constexpr StopTable<u'\t', u'\n', u'\f', u'\r', u' ', u'/', u'>', 0> kEndsTagName;
// Beyond the tag name's stops, "=" ends the name, while a quote and "<" are stopped at only so
// that the state can report them before keeping them.
constexpr StopTable<u'\t', u'\n', u'\f', u'\r', u' ', u'/', u'>', 0, u'=', u'"', u'\'', u'<'> kEndsAttributeName;
// "&" is a stop so that a character reference can begin; quotes, "<", "=" and "`" are stops only
// so that they can be reported. "/" is not a stop, so a slash inside an unquoted value stays part
// of it.
constexpr StopTable<u'\t', u'\n', u'\f', u'\r', u' ', u'&', u'>', 0, u'"', u'\'', u'<', u'=', u'`'> kEndsUnquotedValue;

// Unit by unit: names are short, where a copy's call would cost more.
void AppendLowered(Text& name, TextView run) {
  // The name is reserved once for the whole run, then each unit goes through Lower as it is
  // appended.
  name.reserve(name.size() + run.size());
  for (char16_t c : run) name.push_back(Lower(c));
}

}  // namespace

// Each pass of the loop consumes at least one unit and sets the next state, until a token, an end
// of file or an error makes `ready` something other than Nothing. A state outside this group
// returns to the caller, which dispatches it. For example, `<a href=x>` goes through TagOpen,
// TagName, BeforeAttributeName, AttributeName, BeforeAttributeValue and AttributeValueUnquoted,
// then emits at ">".
void Tokenizer::Machine::RunTag() {
  while (ready == Ready::Nothing) {
    switch (state) {
      case State::TagOpen: {
        // The Data state has already set markupStart to the "<", so each fallback below can hand
        // that "<" back as text at its own position.
        const Unit c = Consume();
        if (c == u'!') {
          state = State::MarkupDeclarationOpen;
        } else if (c == u'/') {
          state = State::EndTagOpen;
        } else if (IsAlpha(c)) {
          StartTag(TokenKind::StartTag);
          // The letter is read again in TagName, so it is appended to the name and lowered like
          // the rest.
          ReconsumeIn(State::TagName);
        } else if (c == u'?') {
          Error(errors::kQuestionMarkInsteadOfTagName);
          StartComment();
          ReconsumeIn(State::BogusComment);
        } else if (c == kEof) {
          Error(errors::kEofBeforeTagName);
          // The "<" is emitted as text before the end of file, so it is not lost.
          EmitCharacter(u'<', markupStart);
          EmitEndOfFile();
        } else {
          Error(errors::kInvalidFirstCharacterOfTagName);
          EmitCharacter(u'<', markupStart);
          ReconsumeIn(State::Data);
        }
        break;
      }
      case State::EndTagOpen: {
        const Unit c = Consume();
        if (IsAlpha(c)) {
          StartTag(TokenKind::EndTag);
          ReconsumeIn(State::TagName);
        } else if (c == u'>') {
          Error(errors::kMissingEndTagName);
          state = State::Data;
        } else if (c == kEof) {
          Error(errors::kEofBeforeTagName);
          // Both units consumed so far, "</", are given back as text at markupStart.
          EmitCharacters(u"</", markupStart);
          EmitEndOfFile();
        } else {
          Error(errors::kInvalidFirstCharacterOfTagName);
          StartComment();
          ReconsumeIn(State::BogusComment);
        }
        break;
      }
      case State::TagName:
        for (;;) {
          // The whole run of plain name units is lowered and appended at once; only the unit that
          // stopped the run is consumed one at a time.
          const std::size_t end = EndOfRun(input, pos, kEndsTagName.stops);
          AppendLowered(current.name, input.substr(pos, end - pos));
          pos = end;
          const Unit c = Consume();
          if (IsSpace(c)) {
            state = State::BeforeAttributeName;
          } else if (c == u'/') {
            state = State::SelfClosingStartTag;
          } else if (c == u'>') {
            state = State::Data;
            Emit();
          } else if (c == 0) {
            Error(errors::kUnexpectedNull);
            current.name.push_back(kReplacement);
            // A NUL becomes U+FFFD, and the loop goes on to the next run without leaving the
            // state.
            continue;
          } else {
            // Because of the stop table, the only unit that can reach this branch is the end of
            // input.
            Error(errors::kEofInTag);
            EmitEndOfFile();
          }
          break;
        }
        break;
      case State::BeforeAttributeName: {
        Unit c = Consume();
        while (IsSpace(c)) c = Consume();
        if (c == u'/' || c == u'>' || c == kEof) {
          ReconsumeIn(State::AfterAttributeName);
        } else if (c == u'=') {
          Error(errors::kEqualsSignBeforeAttributeName);
          StartAttribute();
          // An "=" at the start of an attribute's name is kept as the name's first unit, not taken
          // as the value's sign.
          CurrentAttribute().name.push_back(u'=');
          state = State::AttributeName;
        } else {
          StartAttribute();
          ReconsumeIn(State::AttributeName);
        }
        break;
      }
      case State::AttributeName: {
        // The reference is taken once, and the name grows across every pass of the inner loop.
        Text& name = CurrentAttribute().name;
        for (;;) {
          const std::size_t end = EndOfRun(input, pos, kEndsAttributeName.stops);
          AppendLowered(name, input.substr(pos, end - pos));
          pos = end;
          const Unit c = Consume();
          if (IsSpace(c) || c == u'/' || c == u'>' || c == kEof) {
            // EndAttributeName is called on both ways out of the name, before any value is read.
            EndAttributeName();
            ReconsumeIn(State::AfterAttributeName);
          } else if (c == u'=') {
            EndAttributeName();
            state = State::BeforeAttributeValue;
          } else if (c == 0) {
            Error(errors::kUnexpectedNull);
            name.push_back(kReplacement);
            continue;
          } else {
            Error(errors::kUnexpectedInAttributeName);  // a quote or "<", kept
            name.push_back(static_cast<char16_t>(c));
            continue;
          }
          break;
        }
        break;
      }
      case State::AfterAttributeName: {
        Unit c = Consume();
        while (IsSpace(c)) c = Consume();
        if (c == u'/') {
          state = State::SelfClosingStartTag;
        } else if (c == u'=') {
          state = State::BeforeAttributeValue;
        } else if (c == u'>') {
          state = State::Data;
          Emit();
        } else if (c == kEof) {
          Error(errors::kEofInTag);
          EmitEndOfFile();
        } else {
          StartAttribute();
          ReconsumeIn(State::AttributeName);
        }
        break;
      }
      case State::BeforeAttributeValue: {
        Unit c = Consume();
        while (IsSpace(c)) c = Consume();
        if (c == u'"' || c == u'\'') {
          // The quote is kept so that AttributeValueQuoted can search for the matching one and
          // compare against it.
          quote = static_cast<char16_t>(c);
          state = State::AttributeValueQuoted;
        } else if (c == u'>') {
          Error(errors::kMissingAttributeValue);
          state = State::Data;
          Emit();
        } else {
          ReconsumeIn(State::AttributeValueUnquoted);
        }
        break;
      }
      case State::AttributeValueQuoted: {
        Text& value = AttributeValue();
        // Each quote needs its own instantiation because the units are template arguments. CR and
        // NUL are stops so that they pass through Consume one at a time.
        const std::size_t stop = quote == u'"' ? FindFirstOf<u'"', u'&', u'\r', 0>(input, pos)
                                               : FindFirstOf<u'\'', u'&', u'\r', 0>(input, pos);
        // Afterwards the state stays AttributeValueQuoted, so the outer loop comes back here for
        // the next run.
        value.append(input.substr(pos, stop - pos));
        pos = stop;
        const Unit c = Consume();
        if (c == quote) {
          state = State::AfterAttributeValueQuoted;
        } else if (c == u'&') {
          returnState = State::AttributeValueQuoted;
          // `at` is the position of the "&" just consumed, and returnState sends the reference's
          // result back into this value.
          referenceStart = at;
          state = State::CharacterReference;
        } else if (c == 0) {
          Error(errors::kUnexpectedNull);
          value.push_back(kReplacement);
        } else if (c == kEof) {
          Error(errors::kEofInTag);
          EmitEndOfFile();
        } else {
          // A stop that is neither a quote, "&", NUL nor the end of input (such as CR, as Consume
          // returns it) is appended as it is.
          value.push_back(static_cast<char16_t>(c));
        }
        break;
      }
      case State::AttributeValueUnquoted: {
        Text& value = AttributeValue();
        for (;;) {
          // This works the same way as TagName: the run is taken in bulk, then the stopping unit
          // is looked at.
          const std::size_t end = EndOfRun(input, pos, kEndsUnquotedValue.stops);
          value.append(input.substr(pos, end - pos));
          pos = end;
          const Unit c = Consume();
          if (IsSpace(c)) {
            state = State::BeforeAttributeName;
          } else if (c == u'&') {
            returnState = State::AttributeValueUnquoted;
            referenceStart = at;
            state = State::CharacterReference;
          } else if (c == u'>') {
            state = State::Data;
            Emit();
          } else if (c == kEof) {
            Error(errors::kEofInTag);
            EmitEndOfFile();
          } else if (c == 0) {
            Error(errors::kUnexpectedNull);
            value.push_back(kReplacement);
            continue;
          } else {
            Error(errors::kUnexpectedInUnquotedValue);  // a quote, "<", "=" or "`", kept
            value.push_back(static_cast<char16_t>(c));
            continue;
          }
          break;
        }
        break;
      }
      case State::AfterAttributeValueQuoted: {
        const Unit c = Consume();
        if (IsSpace(c)) {
          state = State::BeforeAttributeName;
        } else if (c == u'/') {
          state = State::SelfClosingStartTag;
        } else if (c == u'>') {
          state = State::Data;
          Emit();
        } else if (c == kEof) {
          Error(errors::kEofInTag);
          EmitEndOfFile();
        } else {
          Error(errors::kMissingSpaceBetweenAttributes);
          // A unit directly after the closing quote is reconsumed as the first unit of the next
          // attribute.
          ReconsumeIn(State::BeforeAttributeName);
        }
        break;
      }
      case State::SelfClosingStartTag: {
        const Unit c = Consume();
        if (c == u'>') {
          // selfClosing is set only when ">" directly follows the "/"; anything else reconsumes
          // that unit as attribute text.
          current.selfClosing = true;
          state = State::Data;
          Emit();
        } else if (c == kEof) {
          Error(errors::kEofInTag);
          EmitEndOfFile();
        } else {
          Error(errors::kUnexpectedSolidusInTag);
          ReconsumeIn(State::BeforeAttributeName);
        }
        break;
      }
      default:
        return;  // a state of another group
    }
  }
}

}  // namespace pelmet::browser
