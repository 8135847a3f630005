#include "forms/block_verdict.hpp"

#include <string_view>

#include "output/readable_text.hpp"
#include "text/unicode.hpp"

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
  // The block ends at the ">" of a closing tag, shown from the last "</"
  // before it: no ">" lies in between.
  const std::size_t tagStart = block.rfind(u"</");
  const TextView closingTag = tagStart == TextView::npos ? block : block.substr(tagStart);
  return {JudgeFormBlock(block), closingTag};
}

const char16_t* ReasonCode(BlockVerdict::Kind kind) noexcept {
  switch (kind) {
    case BlockVerdict::Kind::Accepted: return nullptr;
    case BlockVerdict::Kind::NoFormTag: return u"no-form-tag";
    case BlockVerdict::Kind::NoClosingFormTag: return u"no-closing-form-tag";
    case BlockVerdict::Kind::FormTagNotClosed: return u"form-tag-not-closed";
    case BlockVerdict::Kind::NoAction: return u"no-action";
  }
  return nullptr;
}

std::string ReasonText(const BlockVerdict& verdict) {
  switch (verdict.kind) {
    case BlockVerdict::Kind::Accepted: return "accepted";
    case BlockVerdict::Kind::NoFormTag: return "no form tag";
    case BlockVerdict::Kind::NoClosingFormTag:
      return "no closing FORM tag, the block ends at " + ShownTag(verdict.closingTag);
    case BlockVerdict::Kind::FormTagNotClosed:
      return "the form tag has no \">\" before the closing tag " + ShownTag(verdict.closingTag);
    case BlockVerdict::Kind::NoAction: return "the form tag has no ACTION";
  }
  return {};
}

}  // namespace pelmet::tool
