// The states after "<!DOCTYPE": its name, public and system identifiers.
#include <optional>

#include "browser/html_tokenizer_machine.hpp"
#include "text/ascii.hpp"

namespace pelmet::browser {

// Each pass consumes one unit before the switch, so a state reads the unit itself and the default
// case must rewind it.
void Tokenizer::Machine::RunDoctype() {
  // The end of the input inside a DOCTYPE: the DOCTYPE, in quirks mode,
  // then the end.
  const auto endInDoctype = [this] {
    Error(errors::kEofInDoctype);
    // A DOCTYPE cut short by the end of the input always sets quirks mode, and then the end is
    // read again in Data.
    current.forceQuirks = true;
    Emit();
    ReconsumeIn(State::Data);
  };
  const auto emit = [this] {
    state = State::Data;
    Emit();
  };
  // An identifier that does not start with a quote.
  const auto bogus = [this](const char* code) {
    Error(code);
    current.forceQuirks = true;
    // The unit that broke the identifier is read again in BogusDoctype, which skips up to '>' or
    // the end.
    ReconsumeIn(State::BogusDoctype);
  };
  const auto startIdentifier = [this](std::optional<Text>& identifier, Unit quoteMark, State next) {
    // Emplacing makes the identifier present even if it stays empty, so PUBLIC "" gives an empty
    // public identifier that is still set. `quote` records the mark that must close it.
    identifier.emplace();
    quote = static_cast<char16_t>(quoteMark);
    state = next;
  };
  while (ready == Ready::Nothing) {
    Unit c = Consume();
    switch (state) {
      case State::Doctype:
        if (IsSpace(c)) {
          state = State::BeforeDoctypeName;
        } else if (c == kEof) {
          Error(errors::kEofInDoctype);
          // No token has been started yet, so one is started here before it is emitted.
          StartDoctype();
          current.forceQuirks = true;
          Emit();
          ReconsumeIn(State::Data);
        } else {
          // A '>' moves on without this error; BeforeDoctypeName then reports the missing name
          // instead.
          if (c != u'>') Error(errors::kMissingSpaceBeforeDoctypeName);
          ReconsumeIn(State::BeforeDoctypeName);
        }
        break;
      case State::BeforeDoctypeName:
        while (IsSpace(c)) c = Consume();
        // The token is started here, after any spaces, so every path of this state has one to fill
        // or emit.
        StartDoctype();
        if (c == u'>') {
          Error(errors::kMissingDoctypeName);
          current.forceQuirks = true;
          emit();
        } else if (c == kEof) {
          endInDoctype();
        } else {
          if (c == 0) Error(errors::kUnexpectedNull);
          current.hasName = true;
          // Only ASCII letters are lowered, and NUL becomes U+FFFD. Setting hasName here means a
          // name of one unit is already present.
          current.name.push_back(c == 0 ? kReplacement : Lower(c));
          state = State::DoctypeName;
        }
        break;
      case State::DoctypeName:
        if (IsSpace(c)) {
          state = State::AfterDoctypeName;
        } else if (c == u'>') {
          emit();
        } else if (c == kEof) {
          endInDoctype();
        } else if (c == 0) {
          Error(errors::kUnexpectedNull);
          current.name.push_back(kReplacement);
        } else {
          current.name.push_back(Lower(c));
        }
        break;
      case State::AfterDoctypeName: {
        while (IsSpace(c)) c = Consume();
        // The unit that stopped the skipping starts at `at`. On a keyword match, `pos` is set past
        // the six letters, which moves it over the unit already consumed.
        const TextView rest = input.substr(at);
        if (c == u'>') {
          emit();
        } else if (c == kEof) {
          endInDoctype();
        } else if (StartsWithFoldingAscii<char16_t>(rest, u"PUBLIC")) {
          pos = at + 6;
          state = State::AfterDoctypePublicKeyword;
        } else if (StartsWithFoldingAscii<char16_t>(rest, u"SYSTEM")) {
          pos = at + 6;
          state = State::AfterDoctypeSystemKeyword;
        } else {
          bogus(errors::kInvalidAfterDoctypeName);
        }
        break;
      }
      case State::AfterDoctypePublicKeyword:
      case State::BeforeDoctypePublicIdentifier: {
        // Both states are folded into one. The keyword state alone moves on at a space, and
        // reports a missing space when a quote follows it directly.
        const bool keyword = state == State::AfterDoctypePublicKeyword;
        if (keyword && IsSpace(c)) {
          state = State::BeforeDoctypePublicIdentifier;
          break;
        }
        while (IsSpace(c)) c = Consume();
        if (c == u'"' || c == u'\'') {
          if (keyword) Error(errors::kMissingSpaceAfterPublicKeyword);
          startIdentifier(current.publicId, c, State::DoctypePublicIdentifierQuoted);
        } else if (c == u'>') {
          Error(errors::kMissingDoctypePublicIdentifier);
          current.forceQuirks = true;
          emit();
        } else if (c == kEof) {
          endInDoctype();
        } else {
          bogus(errors::kMissingQuoteBeforePublicIdentifier);
        }
        break;
      }
      case State::DoctypePublicIdentifierQuoted:
      case State::DoctypeSystemIdentifierQuoted: {
        const bool isPublic = state == State::DoctypePublicIdentifierQuoted;
        // startIdentifier emplaced this identifier before the machine entered either quoted state,
        // so the dereference finds a value.
        Text& identifier = isPublic ? *current.publicId : *current.systemId;
        // `quote` distinguishes the two marks: in "a'b", the ' is identifier data when the
        // identifier was opened by ".
        if (c == quote) {
          state = isPublic ? State::AfterDoctypePublicIdentifier : State::AfterDoctypeSystemIdentifier;
        } else if (c == u'>') {
          Error(isPublic ? errors::kAbruptDoctypePublicIdentifier : errors::kAbruptDoctypeSystemIdentifier);
          current.forceQuirks = true;
          emit();
        } else if (c == kEof) {
          endInDoctype();
        } else if (c == 0) {
          Error(errors::kUnexpectedNull);
          identifier.push_back(kReplacement);
        } else {
          identifier.push_back(static_cast<char16_t>(c));
        }
        break;
      }
      case State::AfterDoctypePublicIdentifier:
      case State::BetweenDoctypePublicAndSystemIdentifiers: {
        const bool after = state == State::AfterDoctypePublicIdentifier;
        if (after && IsSpace(c)) {
          state = State::BetweenDoctypePublicAndSystemIdentifiers;
          break;
        }
        while (IsSpace(c)) c = Consume();
        // The system identifier is optional after the public one, so '>' emits the DOCTYPE with no
        // error.
        if (c == u'>') {
          emit();
        } else if (c == u'"' || c == u'\'') {
          if (after) Error(errors::kMissingSpaceBetweenIdentifiers);
          startIdentifier(current.systemId, c, State::DoctypeSystemIdentifierQuoted);
        } else if (c == kEof) {
          endInDoctype();
        } else {
          bogus(errors::kMissingQuoteBeforeSystemIdentifier);
        }
        break;
      }
      case State::AfterDoctypeSystemKeyword:
      case State::BeforeDoctypeSystemIdentifier: {
        const bool keyword = state == State::AfterDoctypeSystemKeyword;
        if (keyword && IsSpace(c)) {
          state = State::BeforeDoctypeSystemIdentifier;
          break;
        }
        while (IsSpace(c)) c = Consume();
        if (c == u'"' || c == u'\'') {
          if (keyword) Error(errors::kMissingSpaceAfterSystemKeyword);
          startIdentifier(current.systemId, c, State::DoctypeSystemIdentifierQuoted);
        } else if (c == u'>') {
          Error(errors::kMissingDoctypeSystemIdentifier);
          current.forceQuirks = true;
          emit();
        } else if (c == kEof) {
          endInDoctype();
        } else {
          bogus(errors::kMissingQuoteBeforeSystemIdentifier);
        }
        break;
      }
      case State::AfterDoctypeSystemIdentifier:
        while (IsSpace(c)) c = Consume();
        if (c == u'>') {
          emit();
        } else if (c == kEof) {
          endInDoctype();
        } else {
          // Unlike the states before, this leaves quirks mode as it was.
          Error(errors::kUnexpectedAfterSystemIdentifier);
          ReconsumeIn(State::BogusDoctype);
        }
        break;
      case State::BogusDoctype:
        // The content of a bogus DOCTYPE is discarded. A NUL is reported, but nothing is stored.
        while (c != u'>' && c != kEof) {
          if (c == 0) Error(errors::kUnexpectedNull);
          c = Consume();
        }
        if (c == u'>') {
          emit();
        } else {
          // At the end of the input, the DOCTYPE is emitted without eof-in-doctype and with its
          // quirks flag unchanged, and then the end is read again in Data.
          Emit();
          ReconsumeIn(State::Data);
        }
        break;
      default:
        // The unit consumed at the top of the loop belongs to the other group's state, so it is
        // put back before returning.
        Reconsume();
        return;  // a state of another group
    }
  }
}

}  // namespace pelmet::browser
