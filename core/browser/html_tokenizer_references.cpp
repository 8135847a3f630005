// Character references, in text and in attribute values. A reference is
// read at once rather than unit by unit: a named one looks no further than
// the longest name, so reading stays linear.
#include <algorithm>

#include "browser/html_tokenizer_machine.hpp"
#include "standards/char_reference_table.hpp"
#include "text/unicode.hpp"

namespace pelmet::browser {

namespace {

// The second test catches the last two code points of every plane: 0x1FFFE & 0xFFFE and 0x1FFFF &
// 0xFFFE both give 0xFFFE.
constexpr bool IsNoncharacter(char32_t c) noexcept { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// The C0 controls, plus DEL and the C1 range.
constexpr bool IsControl(char32_t c) noexcept { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

int DigitValue(char16_t c, bool hex) noexcept {
  if (c >= u'0' && c <= u'9') return c - u'0';
  // OR-ing 0x20 lowers an ASCII letter, so 'F' becomes 'f' and gives 15. The -1 result ends the
  // digit loop.
  if (hex && (c | 0x20) >= u'a' && (c | 0x20) <= u'f') return (c | 0x20) - u'a' + 10;
  return -1;
}

}  // namespace

void Tokenizer::Machine::RunReference() {
  while (ready == Ready::Nothing) {
    switch (state) {
      case State::CharacterReference: {
        // Just after "&".
        const Unit c = Consume();
        // The letter is put back so that NamedReference sees the name from its first unit.
        if (IsAlphanumeric(c)) {
          Reconsume();
          NamedReference();
        } else if (c == u'#') {
          // The '#' has been consumed, so NumericReference starts at the 'x' or the first digit.
          NumericReference();
        } else {
          // A bare "&" stays text, and the unit after it is read again where the reference was
          // met.
          FlushReference(u"&");
          ReconsumeIn(returnState);
        }
        break;
      }
      case State::AmbiguousAmpersand: {
        // Letters and digits that named no reference stay as they are.
        std::size_t end = pos;
        while (end < input.size() && IsAlphanumeric(input[end])) ++end;
        // `pos` is still just past "&", because a failed NamedReference does not move it. The
        // letters and digits are copied as they are.
        FlushReferenceRun(end);
        const Unit c = Consume();
        // Only a run that ends in ';' is reported. The ';' itself is read again in the return
        // state as ordinary text.
        if (c == u';') Error(errors::kUnknownNamedReference);
        ReconsumeIn(returnState);
        break;
      }
      default:
        return;  // a state of another group
    }
  }
}

void Tokenizer::Machine::FlushReferenceRun(std::size_t end) {
  const TextView run = input.substr(pos, end - pos);
  if (InAttributeValue())
    AttributeValue().append(run);
  else
    EmitCharacters(run, pos);
  // The input units go straight to the value or the characters, and the characters record `pos` as
  // their start.
  pos = end;
}

void Tokenizer::Machine::NamedReference() {
  const std::size_t start = pos;
  // No name is longer than kLongestName, so scanning stops there and each reference reads a
  // bounded number of units.
  const std::size_t limit = std::min(input.size(), start + char_reference_table::kLongestName);
  std::size_t end = start;
  while (end < limit && IsAlphanumeric(input[end])) ++end;
  const bool semicolonFollows = end < input.size() && input[end] == u';';
  std::size_t length = 0;
  const auto* found = char_reference_table::Longest(input.substr(start, end - start), semicolonFollows, length);
  if (!found) {
    FlushReference(u"&");
    state = State::AmbiguousAmpersand;
    return;
  }
  // The ';' counts only when the match covers the whole run. For "&notit;" the name "not" matches
  // 3 of 5 units, so `after` is start + 3 and the ';' is left as text.
  const bool withSemicolon = semicolonFollows && length == end - start;
  const std::size_t after = start + length + (withSemicolon ? 1 : 0);
  state = returnState;
  // In an attribute value, a match without ';' that is followed by '=' or a letter or digit keeps
  // every unit from "&" to `after` unchanged.
  if (!withSemicolon && InAttributeValue() && after < input.size() &&
      (input[after] == u'=' || IsAlphanumeric(input[after]))) {
    // For the links of old pages: "?a=1&copy=2" keeps its "&copy".
    FlushReference(input.substr(referenceStart, after - referenceStart));
    pos = after;
    return;
  }
  pos = after;
  if (!withSemicolon) ErrorAt(errors::kMissingSemicolon, after);
  // Two code points, each taking at most two UTF-16 units. A second code point is written only
  // when it is nonzero.
  char16_t units[4];
  char16_t* out = unicode::PutUtf16(units, found->first);
  if (found->second) out = unicode::PutUtf16(out, found->second);
  FlushReference(TextView(units, static_cast<std::size_t>(out - units)));
}

void Tokenizer::Machine::NumericReference() {
  // Just after "&#".
  std::size_t end = pos;
  const bool hex = end < input.size() && (input[end] == u'x' || input[end] == u'X');
  if (hex) ++end;
  const std::size_t digits = end;
  char32_t value = 0;
  // Clamping at 0x110000 keeps the value from wrapping, so "&#99999999999;" still counts as out of
  // range.
  for (int digit; end < input.size() && (digit = DigitValue(input[end], hex)) >= 0; ++end) {
    // Past U+10FFFF the value only has to stay too large.
    value = std::min<char32_t>(value * (hex ? 16 : 10) + static_cast<char32_t>(digit), 0x110000);
  }
  state = returnState;
  // "&#;" or "&#x;" has no digits, so those units flush as they are, and a ';' after them is read
  // again as text.
  if (end == digits) {
    ErrorAt(errors::kAbsenceOfDigits, end);
    FlushReference(input.substr(referenceStart, end - referenceStart));
    pos = end;
    return;
  }
  if (end < input.size() && input[end] == u';')
    ++end;
  else
    ErrorAt(errors::kMissingSemicolon, end);
  pos = end;
  // The standard's numeric character reference end state.
  if (value == 0) {
    // The checks run in order: zero, then too large, then surrogate, then noncharacter, then
    // control. Only the first match applies.
    ErrorAt(errors::kNullCharacterReference, end);
    value = unicode::kReplacement;
  } else if (value > 0x10FFFF) {
    ErrorAt(errors::kOutsideUnicodeRange, end);
    value = unicode::kReplacement;
  } else if (unicode::IsSurrogate(value)) {
    ErrorAt(errors::kSurrogateReference, end);
    value = unicode::kReplacement;
  } else if (IsNoncharacter(value)) {
    // A noncharacter is reported but kept as it is.
    ErrorAt(errors::kNoncharacterReference, end);
  } else if (value == 0x0D || (IsControl(value) && !IsSpace(value))) {
    ErrorAt(errors::kControlCharacterReference, end);
    if (value >= 0x80 && value <= 0x9F) value = char_reference_table::kC1Replacements[value - 0x80];
  }
  // A single code point needs at most a surrogate pair.
  char16_t units[2];
  FlushReference(TextView(units, static_cast<std::size_t>(unicode::PutUtf16(units, value) - units)));
}

}  // namespace pelmet::browser
