// The states that read text: data, RCDATA, RAWTEXT, script data (with its
// escaped and double-escaped states), PLAINTEXT, CDATA sections, and the
// end tags that close RCDATA, RAWTEXT and script data.
#include "browser/html_tokenizer_machine.hpp"
#include "browser/html_tokenizer_runs.hpp"
#include "text/ascii.hpp"

namespace pelmet::browser {

namespace {

// These are the units that may follow "script" after "<" or "</" in escaped script data and decide
// whether double escaping begins or ends.
constexpr bool EndsScriptEscape(Unit c) noexcept { return IsSpace(c) || c == u'/' || c == u'>'; }

}  // namespace

// This works like RunTag: it loops until `ready` changes, and hands states of other groups back to
// the caller. Each text state first emits the run before its next special unit in one call, at the
// run's own position, then consumes that unit alone.
void Tokenizer::Machine::RunText() {
  while (ready == Ready::Nothing) {
    switch (state) {
      case State::Data: {
        // The characters up to the next that matters, at once.
        const std::size_t stop = FindFirstOf<u'<', u'&', u'\r', 0>(input, pos);
        EmitCharacters(input.substr(pos, stop - pos), pos);
        pos = stop;
        const Unit c = Consume();
        if (c == u'&') {
          returnState = State::Data;
          referenceStart = at;
          state = State::CharacterReference;
        } else if (c == u'<') {
          markupStart = at;
          state = State::TagOpen;
        } else if (c == kEof) {
          EmitEndOfFile();
        } else {
          if (c == 0) Error(errors::kUnexpectedNull);  // and NUL stays in data
          EmitCurrent(c);
        }
        break;
      }
      case State::Rcdata: {
        const std::size_t stop = FindFirstOf<u'<', u'&', u'\r', 0>(input, pos);
        EmitCharacters(input.substr(pos, stop - pos), pos);
        pos = stop;
        const Unit c = Consume();
        if (c == u'&') {
          returnState = State::Rcdata;
          referenceStart = at;
          state = State::CharacterReference;
        } else if (c == u'<') {
          markupStart = at;
          state = State::RcdataLessThanSign;
        } else if (c == 0) {
          Error(errors::kUnexpectedNull);
          // Unlike in Data, a NUL here is replaced with U+FFFD rather than kept.
          EmitCharacter(kReplacement, at);
        } else if (c == kEof) {
          EmitEndOfFile();
        } else {
          EmitCurrent(c);
        }
        break;
      }
      case State::Rawtext:
      case State::ScriptData:
      case State::Plaintext: {
        // The three states share one case. Only PLAINTEXT has no "<" stop, because nothing there
        // can begin markup.
        const std::size_t stop = state == State::Plaintext ? FindFirstOf<u'\r', 0>(input, pos)
                                                           : FindFirstOf<u'<', u'\r', 0>(input, pos);
        EmitCharacters(input.substr(pos, stop - pos), pos);
        pos = stop;
        const Unit c = Consume();
        // In PLAINTEXT a "<" never reaches this branch, since it is not a stop there; the state
        // check only keeps the selection explicit.
        if (c == u'<' && state != State::Plaintext) {
          markupStart = at;
          state = state == State::Rawtext ? State::RawtextLessThanSign : State::ScriptDataLessThanSign;
        } else if (c == 0) {
          Error(errors::kUnexpectedNull);
          EmitCharacter(kReplacement, at);
        } else if (c == kEof) {
          EmitEndOfFile();
        } else {
          EmitCurrent(c);
        }
        break;
      }
      case State::RcdataLessThanSign:
      case State::RawtextLessThanSign: {
        // This picks the text state that both the end tag and any fallback return to.
        const State text = state == State::RcdataLessThanSign ? State::Rcdata : State::Rawtext;
        if (Consume() == u'/') {
          // textState records which state's end tag is being read, so that TextEndTagOpen and
          // TextEndTagName can fall back into it.
          textState = text;
          state = State::TextEndTagOpen;
        } else {
          EmitCharacter(u'<', markupStart);
          ReconsumeIn(text);
        }
        break;
      }
      case State::ScriptDataLessThanSign: {
        const Unit c = Consume();
        if (c == u'/') {
          textState = State::ScriptData;
          state = State::TextEndTagOpen;
        } else if (c == u'!') {
          EmitCharacters(u"<!", markupStart);
          state = State::ScriptDataEscapeStart;
        } else {
          EmitCharacter(u'<', markupStart);
          ReconsumeIn(State::ScriptData);
        }
        break;
      }
      case State::TextEndTagOpen:
        // The unit is only tested here: ReconsumeIn reads it again as the first letter of the
        // name.
        if (IsAlpha(Consume())) {
          StartTag(TokenKind::EndTag);
          ReconsumeIn(State::TextEndTagName);
        } else {
          EmitCharacters(u"</", markupStart);
          ReconsumeIn(textState);
        }
        break;
      case State::TextEndTagName: {
        Unit c = Consume();
        while (IsAlpha(c)) {
          // Each letter goes into current.name lowered, so IsAppropriateEndTag can compare the
          // names.
          current.name.push_back(Lower(c));
          c = Consume();
        }
        // The name is checked only once a space, "/" or ">" ends it; any other ending makes
        // everything read so far text.
        if (IsSpace(c) && IsAppropriateEndTag()) {
          state = State::BeforeAttributeName;
        } else if (c == u'/' && IsAppropriateEndTag()) {
          state = State::SelfClosingStartTag;
        } else if (c == u'>' && IsAppropriateEndTag()) {
          state = State::Data;
          Emit();
        } else {
          // Not the end tag: "</" and the letters (all still in the input
          // as they were) are text.
          EmitCharacters(input.substr(markupStart, at - markupStart), markupStart);
          // The unit that ended the name is read again in the text state.
          ReconsumeIn(textState);
        }
        break;
      }
      case State::ScriptDataEscapeStart:
      case State::ScriptDataEscapeStartDash: {
        const Unit c = Consume();
        if (c == u'-') {
          // Each dash is emitted as text as it comes. For example, "<!--" leads through
          // ScriptDataEscapeStart and then ScriptDataEscapeStartDash into
          // ScriptDataEscapedDashDash.
          EmitCurrent(c);
          state = state == State::ScriptDataEscapeStart ? State::ScriptDataEscapeStartDash
                                                        : State::ScriptDataEscapedDashDash;
        } else {
          ReconsumeIn(State::ScriptData);
        }
        break;
      }
      case State::ScriptDataEscaped:
      case State::ScriptDataEscapedDash:
      case State::ScriptDataEscapedDashDash: {
        if (state == State::ScriptDataEscaped) {
          // Only the plain escaped state searches for runs; the dash states each look at one unit.
          const std::size_t stop = FindFirstOf<u'-', u'<', u'\r', 0>(input, pos);
          EmitCharacters(input.substr(pos, stop - pos), pos);
          pos = stop;
        }
        const Unit c = Consume();
        if (c == u'-') {
          EmitCurrent(c);
          // A third dash or any later one leaves the state at DashDash, so "--->" still ends the
          // escape.
          if (state != State::ScriptDataEscapedDashDash)
            state = state == State::ScriptDataEscaped ? State::ScriptDataEscapedDash : State::ScriptDataEscapedDashDash;
        } else if (c == u'<') {
          markupStart = at;
          state = State::ScriptDataEscapedLessThanSign;
        } else if (c == u'>' && state == State::ScriptDataEscapedDashDash) {
          EmitCurrent(c);
          state = State::ScriptData;
        } else if (c == 0) {
          Error(errors::kUnexpectedNull);
          EmitCharacter(kReplacement, at);
          // A NUL, like any other unit that is not a dash, resets the count of dashes.
          state = State::ScriptDataEscaped;
        } else if (c == kEof) {
          Error(errors::kEofInScriptComment);
          EmitEndOfFile();
        } else {
          EmitCurrent(c);
          state = State::ScriptDataEscaped;
        }
        break;
      }
      case State::ScriptDataEscapedLessThanSign: {
        const Unit c = Consume();
        if (c == u'/') {
          textState = State::ScriptDataEscaped;
          state = State::TextEndTagOpen;
        } else {
          // The "<" is emitted now. The letters that follow are emitted one by one in
          // ScriptDataDoubleEscapeStart.
          EmitCharacter(u'<', markupStart);
          // The letters of a tag name after "<" are read from the input
          // when the name ends: they are its temporary buffer.
          ReconsumeIn(IsAlpha(c) ? State::ScriptDataDoubleEscapeStart : State::ScriptDataEscaped);
        }
        break;
      }
      case State::ScriptDataDoubleEscapeStart:
      case State::ScriptDataDoubleEscapeEnd: {
        // One case serves both directions: the name starts one unit after markupStart for "<" and
        // two units after it for "</".
        const bool start = state == State::ScriptDataDoubleEscapeStart;
        Unit c = Consume();
        while (IsAlpha(c)) {
          EmitCurrent(c);
          c = Consume();
        }
        if (EndsScriptEscape(c)) {
          // "<script" or "</script", the letters in any case.
          const std::size_t name = markupStart + (start ? 1 : 2);
          const bool script = EqualsLowerAscii(input.substr(name, at - name), "script");
          if (start)
            state = script ? State::ScriptDataDoubleEscaped : State::ScriptDataEscaped;
          else
            state = script ? State::ScriptDataEscaped : State::ScriptDataDoubleEscaped;
          // The unit that ends the name is emitted as text only after the state has been chosen.
          EmitCurrent(c);
        } else {
          // If the letters end on some other unit, that unit is read again in the state the escape
          // was in, with no change.
          ReconsumeIn(start ? State::ScriptDataEscaped : State::ScriptDataDoubleEscaped);
        }
        break;
      }
      case State::ScriptDataDoubleEscaped:
      case State::ScriptDataDoubleEscapedDash:
      case State::ScriptDataDoubleEscapedDashDash: {
        if (state == State::ScriptDataDoubleEscaped) {
          const std::size_t stop = FindFirstOf<u'-', u'<', u'\r', 0>(input, pos);
          EmitCharacters(input.substr(pos, stop - pos), pos);
          pos = stop;
        }
        const Unit c = Consume();
        if (c == u'-') {
          EmitCurrent(c);
          if (state != State::ScriptDataDoubleEscapedDashDash)
            state = state == State::ScriptDataDoubleEscaped ? State::ScriptDataDoubleEscapedDash
                                                            : State::ScriptDataDoubleEscapedDashDash;
        } else if (c == u'<') {
          // Unlike in the escaped states, the "<" is emitted here at once, because
          // ScriptDataDoubleEscapedLessThanSign never gives it back.
          EmitCurrent(c);
          markupStart = at;
          state = State::ScriptDataDoubleEscapedLessThanSign;
        } else if (c == u'>' && state == State::ScriptDataDoubleEscapedDashDash) {
          EmitCurrent(c);
          state = State::ScriptData;
        } else if (c == 0) {
          Error(errors::kUnexpectedNull);
          EmitCharacter(kReplacement, at);
          state = State::ScriptDataDoubleEscaped;
        } else if (c == kEof) {
          Error(errors::kEofInScriptComment);
          EmitEndOfFile();
        } else {
          EmitCurrent(c);
          state = State::ScriptDataDoubleEscaped;
        }
        break;
      }
      case State::ScriptDataDoubleEscapedLessThanSign: {
        const Unit c = Consume();
        if (c == u'/') {
          // The "/" is emitted as text too; only the name that follows can switch the state back
          // to escaped.
          EmitCurrent(c);
          state = State::ScriptDataDoubleEscapeEnd;
        } else {
          ReconsumeIn(State::ScriptDataDoubleEscaped);
        }
        break;
      }
      case State::CdataSection: {
        // A CDATA section stops only at "]" and CR, so a NUL goes out in the run unchanged.
        const std::size_t stop = FindFirstOf<u']', u'\r'>(input, pos);
        EmitCharacters(input.substr(pos, stop - pos), pos);
        pos = stop;
        const Unit c = Consume();
        if (c == u']') {
          // markupStart marks the first "]", so that brackets which do not end the section can be
          // emitted at their own positions.
          markupStart = at;
          state = State::CdataSectionBracket;
        } else if (c == kEof) {
          Error(errors::kEofInCdata);
          EmitEndOfFile();
        } else {
          EmitCurrent(c);
        }
        break;
      }
      case State::CdataSectionBracket:
        if (Consume() == u']') {
          state = State::CdataSectionEnd;
        } else {
          // If a single "]" is followed by anything but "]", that "]" becomes text and the unit is
          // read again.
          EmitCharacter(u']', markupStart);
          ReconsumeIn(State::CdataSection);
        }
        break;
      case State::CdataSectionEnd: {
        const Unit c = Consume();
        if (c == u']') {
          // Of "]]]", the first is text; the last two may still end the section.
          EmitCharacter(u']', markupStart++);
        } else if (c == u'>') {
          // At "]]>" the section ends, and none of those three units is emitted.
          state = State::Data;
        } else {
          // Both brackets become text, and the unit after them is read again in the section.
          EmitCharacters(u"]]", markupStart);
          ReconsumeIn(State::CdataSection);
        }
        break;
      }
      default:
        return;  // a state of another group
    }
  }
}

}  // namespace pelmet::browser
