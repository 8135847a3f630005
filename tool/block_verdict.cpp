#include "block_verdict.hpp"

#include <algorithm>
#include <string_view>

#include "ascii_fold.hpp"
#include "pelmet/unicode.hpp"
#include "readable_text.hpp"

namespace pelmet::tool {

namespace {

// A closing tag is shown whole up to this many units, else its start.
constexpr std::size_t kShownTagUnits = 40;

std::string ShownTag(TextView tag) {
  if (tag.size() <= kShownTagUnits) return Quoted(tag);
  std::size_t cut = kShownTagUnits;
  if (unicode::IsHighSurrogate(tag[cut - 1])) --cut;  // keep a pair whole
  return Quoted(tag.substr(0, cut)) + "...";
}

}  // namespace

BlockVerdict JudgeBlock(TextView block, bool accepted) noexcept {
  if (accepted) return {};
  constexpr std::string_view kClosingTag = "</FORM>";
  // The block ends at the ">" of a closing tag, which runs from the last
  // "</" before it: no ">" lies in between.
  const std::size_t tagStart = block.rfind(u"</");
  const TextView closingTag = tagStart == TextView::npos ? block : block.substr(tagStart);
  const std::size_t tail = block.size() - std::min(block.size(), kClosingTag.size());
  if (!HoldsFolded(block, tail, kClosingTag)) return {BlockVerdict::Kind::NoClosingFormTag, closingTag};
  // The form tag ends at the first ">" of the block; when that is the
  // block's last, the form tag runs into the closing tag.
  if (const std::size_t tagEnd = block.find(u'>'); tagEnd == TextView::npos || tagEnd + 1 == block.size())
    return {BlockVerdict::Kind::FormTagNotClosed, closingTag};
  return {BlockVerdict::Kind::NoAction, closingTag};
}

const char16_t* ReasonCode(BlockVerdict::Kind kind) noexcept {
  switch (kind) {
    case BlockVerdict::Kind::Accepted: return nullptr;
    case BlockVerdict::Kind::NoClosingFormTag: return u"no-closing-form-tag";
    case BlockVerdict::Kind::FormTagNotClosed: return u"form-tag-not-closed";
    case BlockVerdict::Kind::NoAction: return u"no-action";
  }
  return nullptr;
}

std::string ReasonText(const BlockVerdict& verdict) {
  switch (verdict.kind) {
    case BlockVerdict::Kind::Accepted: return "accepted";
    case BlockVerdict::Kind::NoClosingFormTag:
      return "no closing FORM tag, the block ends at " + ShownTag(verdict.closingTag);
    case BlockVerdict::Kind::FormTagNotClosed:
      return "the form tag has no \">\" before the closing tag " + ShownTag(verdict.closingTag);
    case BlockVerdict::Kind::NoAction: return "the form tag has no ACTION";
  }
  return {};
}

}  // namespace pelmet::tool
