// Finding the next form block in the page text and reading its form tag.
#include "pelmet/html_form.hpp"
#include "scan/tag_attributes.hpp"
#include "scan/text_search.hpp"
#include "scan/upper_case.hpp"

namespace pelmet {

using scan::FindChar;
using scan::FindFolded;
using scan::npos;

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

}  // namespace

std::optional<FormBlockSpan> FindFormBlock(TextView page, std::size_t from) noexcept {
  const std::size_t first = FindFolded(page, from, "<FORM");
  if (first == npos) return std::nullopt;
  const std::size_t last = FindFormClosingTag(page, first);
  if (last == npos) return std::nullopt;
  return FormBlockSpan{first, last};
}

VBool HTMLForm::FindHTMLForm(std::optional<TextView> newData) {
  if (newData) {
    pageText_ = *newData;
    pagePos_ = 1;
  }
  // A new object has no page and a cursor of 0: that search finds nothing either.
  const std::size_t from = pagePos_ > 0 ? static_cast<std::size_t>(pagePos_ - 1) : 0;
  const std::optional<FormBlockSpan> block = FindFormBlock(pageText_, from);
  if (!block) {
    pagePos_ = 1;
    rawFormData_.clear();
    pageText_.clear();
    return kFalse;
  }
  pagePos_ = static_cast<std::int32_t>(block->last + 1);
  return ReadFormBlock(TextView(pageText_).substr(block->first, block->last - block->first + 1));
}

VBool HTMLForm::ReadFormBlock(TextView block) {
  rawFormData_.assign(block);
  return ParseForm();
}

VBool HTMLForm::ParseForm() {
  name_.clear();
  method_.clear();
  action_.clear();
  formElements_ = MakeRef<Collection>();
  return ParseFormTag();
}

VBool HTMLForm::ParseFormTag() {
  constexpr std::size_t kFormTagLength = 5;  // "<FORM"
  constexpr std::size_t kClosingTagEnd = 6;  // from the "<" of "</FORM>" to its ">"
  const TextView block = rawFormData_;
  const std::size_t start = FindFolded(block, 0, "<FORM");
  if (start == npos) return kFalse;
  const std::size_t closing = FindFormEnd(block);
  if (closing == npos) return kFalse;
  // The form tag must be closed before that closing tag's ">".
  const std::size_t tagEnd = FindChar(block, start, u'>');
  if (tagEnd == npos || tagEnd >= closing + kClosingTagEnd) return kFalse;

  const TextView tag = block.substr(start + kFormTagLength, tagEnd - start - kFormTagLength);
  name_ = scan::GetTagValue("NAME", tag);
  action_ = scan::GetTagValue("ACTION", tag);
  method_ = scan::UpperCase(scan::GetTagValue("METHOD", tag, u"GET"));
  if (action_.empty()) return kFalse;

  // "</FORM" holds no ">", so the form tag ends before the closing tag begins.
  ParseFormElements(block.substr(tagEnd + 1, closing - tagEnd - 1));
  return kTrue;
}

}  // namespace pelmet
