// Notes on a form block: where a browser would read it differently from
// the plain text search behind the tool's reading. The reading itself stays
// as it is; the notes only tell a script author what to expect.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "pelmet/text.hpp"

namespace pelmet::tool {

// The codes, in the order of the tool's manual (docs/tool.md).
inline constexpr const char* kNoteKeywordWithValue = "keyword-with-value";
inline constexpr const char* kNoteApostrophes = "apostrophe-quotes";
inline constexpr const char* kNoteCharacterReference = "character-reference";
inline constexpr const char* kNoteNoSelectedOption = "no-selected-option";
inline constexpr const char* kNoteNoName = "no-name";
inline constexpr const char* kNoteDuplicateName = "duplicate-name";
inline constexpr const char* kNoteDisabled = "disabled";
inline constexpr const char* kNoteUnreadType = "unread-type";
inline constexpr const char* kNoteActionFragment = "action-fragment";
inline constexpr const char* kNoteTextAreaText = "textarea-text";

// The notes on one block. Their texts share one buffer, so that a block
// with many notes costs few allocations.
class FormNotes {
 public:
  // Where page text stands in double quotes within a sentence: the offsets
  // of the quoted text, quotes excluded, so that an output can show a
  // double quote inside it unambiguously.
  struct QuotedSpan {
    std::size_t begin, end;
  };
  struct Note {
    const char* code;  // one of the codes above, for scripts
    TextView element;  // the tag it concerns, as written (shortened when long)
    TextView text;     // one plain sentence
    std::span<const QuotedSpan> quoted;  // in `text`, in order
  };

  std::size_t size() const noexcept { return entries_.size(); }
  bool empty() const noexcept { return entries_.empty(); }
  Note operator[](std::size_t i) const noexcept {
    const Entry& entry = entries_[i];
    const TextView texts = texts_;
    return {entry.code, texts.substr(entry.element, entry.text - entry.element),
            texts.substr(entry.text, entry.end - entry.text),
            std::span<const QuotedSpan>(quoted_).subspan(entry.firstQuoted, entry.endQuoted - entry.firstQuoted)};
  }

  // A note is written in three steps: Begin with its code and the element's
  // text, then its sentence appended piece by piece, then End.
  void Begin(const char* code, TextView element, std::size_t mostElementUnits);
  void Append(TextView piece) { texts_ += piece; }
  void AppendAscii(std::string_view ascii) { texts_.append(ascii.begin(), ascii.end()); }
  // Page text in double quotes.
  void AppendQuoted(TextView pageText);
  void End() {
    entries_.back().end = texts_.size();
    entries_.back().endQuoted = quoted_.size();
  }
  // Keeps the memory, for the next block's notes.
  void Clear() noexcept {
    entries_.clear();
    texts_.clear();
    quoted_.clear();
  }

 private:
  struct Entry {
    const char* code;
    std::size_t element, text, end;  // where each part starts, and the note ends, in texts_
    std::size_t firstQuoted, endQuoted;  // its spans in quoted_, offsets from `text`
  };
  std::vector<Entry> entries_;
  Text texts_;
  std::vector<QuotedSpan> quoted_;
};

// The notes on an accepted block (its form tag and the tags of its body, as
// the element parser walks them), in the order of the tags. One walk over
// the block; each tag is looked at a bounded number of times. `notes` is
// cleared first; keeping it from block to block keeps its memory.
void FindFormNotes(TextView block, FormNotes& notes);

}  // namespace pelmet::tool
