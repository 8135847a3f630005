// The states after "<!" and "<?": markup declarations, comments and bogus
// comments.
#include <algorithm>
#include <string_view>

#include "browser/html_tokenizer_machine.hpp"
#include "browser/html_tokenizer_runs.hpp"
#include "text/ascii.hpp"

namespace pelmet::browser {

namespace {

// Compares case-sensitively. When the text is shorter than the prefix, substr returns all of it
// and the compare fails: for example "-" against "--".
bool StartsWith(TextView text, std::u16string_view prefix) noexcept { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

// The loop checks `ready` after each step, and every case ends in `break`. A state of another
// group is left without consuming anything, so Run can hand that state the same position.
void Tokenizer::Machine::RunComment() {
  // A comment ended by the end of the input: the comment, then the end.
  const auto emitAtEnd = [this] {
    // ReconsumeIn rewinds `pos` to `at`, which is input.size() when kEof was read, so the Data
    // state reads the end a second time and ends the file there.
    Emit();
    ReconsumeIn(State::Data);
  };
  while (ready == Ready::Nothing) {
    switch (state) {
      case State::MarkupDeclarationOpen: {
        // Looks ahead without reading: the words are plain ASCII, so no
        // newline is in them to normalize.
        const TextView rest = input.substr(pos);
        // "--" and "[CDATA[" must match exactly, while "DOCTYPE" matches in any ASCII case. Each
        // match skips its whole length, since none of them holds a CR.
        if (StartsWith(rest, u"--")) {
          pos += 2;
          StartComment();
          state = State::CommentStart;
        } else if (StartsWithFoldingAscii<char16_t>(rest, u"DOCTYPE")) {
          pos += 7;
          state = State::Doctype;
        } else if (StartsWith(rest, u"[CDATA[")) {
          pos += 7;
          if (cdataAllowed) {
            state = State::CdataSection;
          } else {
            ErrorAt(errors::kCdataInHtmlContent, pos - 1);  // at the last "["
            // Outside foreign content the seven units become the start of a bogus comment's data:
            // "<![CDATA[x]]>" gives the comment "[CDATA[x]]".
            StartComment();
            current.data.assign(u"[CDATA[");
            state = State::BogusComment;
          }
        } else {
          // The unit after "<!" was looked at for a keyword: an error of
          // the input stream there comes first.
          if (collectErrors) CheckInputUpTo(std::min(pos + 1, input.size()));
          // Nothing after "<!" has been read, so the bogus comment's data begins with that unit.
          ErrorAt(errors::kIncorrectlyOpenedComment, pos);
          StartComment();
          state = State::BogusComment;
        }
        break;
      }
      case State::BogusComment: {
        // Units other than '>', CR and NUL are copied in one run. The unit found there then goes
        // through Consume, which turns a CR or CR LF into one '\n' for the else branch.
        const std::size_t stop = FindFirstOf<u'>', u'\r', 0>(input, pos);
        current.data.append(input.substr(pos, stop - pos));
        pos = stop;
        const Unit c = Consume();
        if (c == u'>') {
          state = State::Data;
          Emit();
        } else if (c == kEof) {
          emitAtEnd();
        } else if (c == 0) {
          Error(errors::kUnexpectedNull);
          current.data.push_back(kReplacement);
        } else {
          current.data.push_back(static_cast<char16_t>(c));
        }
        break;
      }
      case State::CommentStart:
      // In CommentStart, kEof falls to the last branch and is read again in Comment, which reports
      // eof-in-comment. CommentStartDash reports it here instead.
      case State::CommentStartDash: {
        const bool dash = state == State::CommentStartDash;
        const Unit c = Consume();
        if (c == u'-') {
          state = dash ? State::CommentEnd : State::CommentStartDash;
        } else if (c == u'>') {
          Error(errors::kAbruptClosingOfEmptyComment);
          state = State::Data;
          Emit();
        } else if (c == kEof && dash) {
          Error(errors::kEofInComment);
          emitAtEnd();
        } else {
          // The dash held back by CommentStartDash is restored before the text goes on:
          // "<!---x-->" gives "-x".
          if (dash) current.data.push_back(u'-');
          ReconsumeIn(State::Comment);
        }
        break;
      }
      case State::Comment: {
        // '<' may start a nested "<!--" and '-' may start the end, so these two are handled one
        // unit at a time.
        const std::size_t stop = FindFirstOf<u'<', u'-', u'\r', 0>(input, pos);
        current.data.append(input.substr(pos, stop - pos));
        pos = stop;
        const Unit c = Consume();
        if (c == u'<') {
          // The '<' is kept in the data. The states that follow only watch for "<!--" in order to
          // report a nested comment.
          current.data.push_back(u'<');
          state = State::CommentLessThanSign;
        } else if (c == u'-') {
          state = State::CommentEndDash;
        } else if (c == 0) {
          Error(errors::kUnexpectedNull);
          current.data.push_back(kReplacement);
        } else if (c == kEof) {
          Error(errors::kEofInComment);
          emitAtEnd();
        } else {
          current.data.push_back(static_cast<char16_t>(c));
        }
        break;
      }
      case State::CommentLessThanSign: {
        const Unit c = Consume();
        if (c == u'!') {
          current.data.push_back(u'!');
          state = State::CommentLessThanSignBang;
        } else if (c == u'<') {
          // In "<<!--" the first '<' is kept and the second may still open the nested sequence.
          current.data.push_back(u'<');
        } else {
          ReconsumeIn(State::Comment);
        }
        break;
      }
      case State::CommentLessThanSignBang:
        if (Consume() == u'-')
          state = State::CommentLessThanSignBangDash;
        else
          ReconsumeIn(State::Comment);
        break;
      // A '-' that is not followed by a second '-' goes to CommentEndDash, which restores it as
      // data if no end follows.
      case State::CommentLessThanSignBangDash:
        if (Consume() == u'-')
          state = State::CommentLessThanSignBangDashDash;
        else
          ReconsumeIn(State::CommentEndDash);
        break;
      case State::CommentLessThanSignBangDashDash: {
        // "<!--" inside a comment.
        const Unit c = Consume();
        // The error is skipped for "<!-->" and at the end. Reconsuming in CommentEnd lets '>'
        // close the comment: "<!--a<!-->" gives "a<!".
        if (c != u'>' && c != kEof) Error(errors::kNestedComment);
        ReconsumeIn(State::CommentEnd);
        break;
      }
      case State::CommentEndDash: {
        const Unit c = Consume();
        if (c == u'-') {
          state = State::CommentEnd;
        } else if (c == kEof) {
          Error(errors::kEofInComment);
          emitAtEnd();
        } else {
          // The dash kept back by CommentEndDash is put back when no second dash follows.
          current.data.push_back(u'-');
          ReconsumeIn(State::Comment);
        }
        break;
      }
      case State::CommentEnd: {
        const Unit c = Consume();
        if (c == u'>') {
          state = State::Data;
          Emit();
        } else if (c == u'!') {
          state = State::CommentEndBang;
        } else if (c == u'-') {
          // A third dash keeps one dash as data and stays in CommentEnd: "<!--a--->" gives "a-".
          current.data.push_back(u'-');
        } else if (c == kEof) {
          Error(errors::kEofInComment);
          emitAtEnd();
        } else {
          // "--" followed by anything else was not an end, so both dashes become data.
          current.data.append(u"--");
          ReconsumeIn(State::Comment);
        }
        break;
      }
      case State::CommentEndBang: {
        const Unit c = Consume();
        if (c == u'-') {
          // "--!" followed by a dash may still end the comment, so the three units are kept and
          // the new dash is read as a possible end.
          current.data.append(u"--!");
          state = State::CommentEndDash;
        } else if (c == u'>') {
          Error(errors::kIncorrectlyClosedComment);
          state = State::Data;
          Emit();
        } else if (c == kEof) {
          Error(errors::kEofInComment);
          emitAtEnd();
        } else {
          current.data.append(u"--!");
          ReconsumeIn(State::Comment);
        }
        break;
      }
      default:
        return;  // a state of another group
    }
  }
}

}  // namespace pelmet::browser
