#include "scan/text_search.hpp"

namespace pelmet::scan {

std::size_t FindFolded(TextView text, std::size_t from, std::string_view upperNeedle) noexcept {
  const std::size_t length = upperNeedle.size();
  if (length == 0) return from <= text.size() ? from : npos;
  if (text.size() < length) return npos;
  const char16_t first = static_cast<char16_t>(upperNeedle[0]);
  const char16_t firstLower = FoldAscii(first) == first && first >= u'A' && first <= u'Z'
                                  ? static_cast<char16_t>(first + (u'a' - u'A'))
                                  : first;
  const std::size_t last = text.size() - length;
  for (std::size_t i = from; i <= last; ++i) {
    const char16_t c = text[i];
    if (c != first && c != firstLower) continue;
    std::size_t k = 1;
    while (k < length && FoldAscii(text[i + k]) == static_cast<char16_t>(upperNeedle[k])) ++k;
    if (k == length) return i;
  }
  return npos;
}

}  // namespace pelmet::scan
