// Notes on a form block: where a browser would read it differently from
// the plain text search behind the tool's reading. The reading itself stays
// as it is; the notes only tell a script author what to expect.
#pragma once

#include <vector>

#include "pelmet/text.hpp"

namespace pelmet::tool {

struct FormNote {
  const char* code;  // one of the codes below, for scripts
  Text element;      // the tag it concerns, as written (shortened when long)
  Text text;         // one plain sentence
};

// The codes, in the README's order.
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

// The notes on an accepted block (its form tag and the tags of its body, as
// the element parser walks them), in the order of the tags. One walk over
// the block; each tag is looked at a bounded number of times.
std::vector<FormNote> FindFormNotes(TextView block);

}  // namespace pelmet::tool
