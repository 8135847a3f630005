// Finding the next form block in page text and reading its form tag.
// The rules, with their reasons, are in docs/scanning.md ("Form blocks").
#include "pelmet/form_block.hpp"
#include "scan/parsed_form.hpp"
#include "scan/tag_attributes.hpp"
#include "scan/text_search.hpp"
#include "scan/upper_case.hpp"

namespace pelmet::scan {

namespace {

// Whether the "FORM" at `form` lies inside a closing tag, which runs from a
// "</" to the first ">" after it: so it does when a "</" comes before it with
// no ">" in between. Only [from, form) is looked at; the caller knows that
// nothing before `from` opens a closing tag that reaches `form`.
bool InClosingTag(TextView page, std::size_t from, std::size_t form) noexcept {
  for (std::size_t at = form; at > from; --at) {
    const char16_t c = page[at - 1];
    if (c == u'>') return false;
    if (c == u'/' && at - 1 > from && page[at - 2] == u'<') return true;
  }
  return false;
}

// Position of the ">" that ends the first closing tag at or after `from`
// whose text holds "FORM" (any case), or npos. Closing tags follow one
// another without overlap, so that is the tag around the first "FORM" that
// lies inside one. Each look back stops at the previous "FORM", which lay
// outside (and "FORM" holds neither "<", "/" nor ">"): every unit is read at
// most twice, however many "FORM" words or "</" the page holds.
std::size_t FindFormClosingTag(TextView page, std::size_t from) noexcept {
  constexpr std::string_view kForm = "FORM";
  for (;;) {
    const std::size_t form = FindFolded(page, from, kForm);
    if (form == npos) return npos;
    if (InClosingTag(page, from, form)) return FindChar(page, form + kForm.size(), u'>');
    from = form + kForm.size();
  }
}

// Position of the first "</FORM>" (any case) in a block that FindHTMLForm
// cut out, or npos, without reading the whole block: the block ends at the
// ">" of its first closing tag that holds "FORM", and a "</FORM>" anywhere
// in it is such a tag, or lies inside one whose first ">" is its own. Either
// way the block ends there: the first "</FORM>" can only be its last seven
// characters.
std::size_t FindFormEnd(TextView block) noexcept {
  constexpr std::string_view kClosingTag = "</FORM>";
  if (block.size() < kClosingTag.size()) return npos;
  return FindFolded(block, block.size() - kClosingTag.size(), kClosingTag);
}

// Where a block's form tag and body lie, once the block has passed the
// checks that come before its ACTION is read.
struct FormTagPlace {
  BlockAcceptance verdict;  // Accepted: the tag is there to be read
  TextView tag;             // what follows "<FORM" up to the tag's ">"
  TextView body;            // between the tag's ">" and "</FORM>"
};

FormTagPlace PlaceFormTag(TextView block) noexcept {
  constexpr std::size_t kFormTagLength = 5;  // "<FORM"
  constexpr std::size_t kClosingTagEnd = 6;  // from the "<" of "</FORM>" to its ">"
  const std::size_t start = FindFolded(block, 0, "<FORM");
  if (start == npos) return {BlockAcceptance::NoFormTag, {}, {}};
  // A block whose closing tag is not exactly "</FORM>" ("</form >",
  // "</forms>") was found, but its form tag is not even read.
  const std::size_t closing = FindFormEnd(block);
  if (closing == npos) return {BlockAcceptance::NoClosingFormTag, {}, {}};
  // The form tag must be closed before that closing tag's ">".
  const std::size_t tagEnd = FindChar(block, start, u'>');
  if (tagEnd == npos || tagEnd >= closing + kClosingTagEnd) return {BlockAcceptance::FormTagNotClosed, {}, {}};
  // An attribute glued to "<FORM" ("<FORMACTION=") stands at the start of
  // the tag text and is not read. "</FORM" holds no ">", so the form tag
  // ends before the closing tag begins.
  return {BlockAcceptance::Accepted, block.substr(start + kFormTagLength, tagEnd - start - kFormTagLength),
          block.substr(tagEnd + 1, closing - tagEnd - 1)};
}

}  // namespace

ParsedForm ParseForm(TextView block) {
  ParsedForm form;
  const FormTagPlace place = PlaceFormTag(block);
  form.verdict = place.verdict;
  if (place.verdict != BlockAcceptance::Accepted) return form;
  form.name = GetTagValue("NAME", place.tag);
  form.action = GetTagValue("ACTION", place.tag);
  form.method = UpperCase(GetTagValue("METHOD", place.tag, u"GET"));
  // A form without an ACTION (or with an empty one) is not accepted, and its
  // body is not read: it has nowhere to be sent.
  if (form.action.empty()) {
    form.verdict = BlockAcceptance::NoAction;
    return form;
  }
  form.controls = ParseFormElements(place.body);
  return form;
}

}  // namespace pelmet::scan

namespace pelmet {

// Any tag that begins with "<FORM" starts a block ("<FORMULA" too); the
// first closing tag with "FORM" anywhere in its text ends it. A "<FORM"
// without such a closing tag after it ends the walk.
std::optional<FormBlockSpan> FindFormBlock(TextView page, std::size_t from) noexcept {
  const std::optional<std::size_t> first = FindFormTag(page, from);
  if (!first) return std::nullopt;
  const std::size_t last = scan::FindFormClosingTag(page, *first);
  if (last == scan::npos) return std::nullopt;
  return FormBlockSpan{*first, last};
}

std::optional<std::size_t> FindFormTag(TextView page, std::size_t from) noexcept {
  const std::size_t at = scan::FindFolded(page, from, "<FORM");
  if (at == scan::npos) return std::nullopt;
  return at;
}

BlockAcceptance JudgeFormBlock(TextView block) noexcept {
  const scan::FormTagPlace place = scan::PlaceFormTag(block);
  if (place.verdict != BlockAcceptance::Accepted) return place.verdict;
  return scan::GetTagValue("ACTION", place.tag).empty() ? BlockAcceptance::NoAction : BlockAcceptance::Accepted;
}

}  // namespace pelmet
