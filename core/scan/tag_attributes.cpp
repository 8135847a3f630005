// Reading attributes out of one tag. The rules, with their reasons, are in
// docs/scanning.md ("Attributes").
#include "scan/tag_attributes.hpp"

#include "scan/text_search.hpp"

namespace pelmet::scan {

namespace {

bool EndsUnquotedValue(char16_t c) noexcept { return IsWhite(c) || c == u'>'; }

std::size_t SkipWhite(TextView text, std::size_t at) noexcept {
  while (at < text.size() && IsWhite(text[at])) ++at;
  return at;
}

}  // namespace

TextView GetTagValue(std::string_view upperName, TextView tag, TextView fallback) noexcept {
  const std::size_t length = upperName.size();
  std::size_t searchFrom = 0;
  for (;;) {
    const std::size_t at = FindFolded(tag, searchFrom, upperName);
    if (at == npos) return fallback;
    const std::size_t afterName = at + length;
    // The name must stand alone: white space before it (never at the very
    // start), white space or "=" after.
    if (at == 0 || !IsWhite(tag[at - 1]) ||
        (afterName < tag.size() && !IsWhite(tag[afterName]) && tag[afterName] != u'=')) {
      // The search goes on one past the end of the rejected occurrence, so
      // an occurrence that begins right where this one ends (" xnamename=v")
      // is skipped along with it.
      searchFrom = afterName + 1;
      continue;
    }
    const std::size_t equals = SkipWhite(tag, afterName);
    if (equals == tag.size()) return fallback;
    if (tag[equals] != u'=') {
      searchFrom = equals;  // a bare name: look again from the word after it
      continue;
    }
    const std::size_t valueAt = SkipWhite(tag, equals + 1);
    if (valueAt == tag.size()) return fallback;
    if (tag[valueAt] == u'"') {
      const std::size_t closing = FindChar(tag, valueAt + 1, u'"');
      if (closing == npos) return fallback;  // no later occurrence is looked at
      return tag.substr(valueAt + 1, closing - valueAt - 1);
    }
    std::size_t end = valueAt;
    while (end < tag.size() && !EndsUnquotedValue(tag[end])) ++end;
    return tag.substr(valueAt, end - valueAt);
  }
}

VBool HasTagFlag(std::string_view upperKeyword, TextView tag) noexcept {
  // Only the first occurrence counts, even when it lies inside a value.
  const std::size_t at = FindFolded(tag, 0, upperKeyword);
  if (at == npos) return kFalse;
  if (at > 0 && !IsWhite(tag[at - 1])) return kFalse;
  const std::size_t after = at + upperKeyword.size();
  return ToVBool(after < tag.size() && EndsUnquotedValue(tag[after]));
}

}  // namespace pelmet::scan
