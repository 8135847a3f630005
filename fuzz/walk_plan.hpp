// How a fuzzer input drives a form object: the pages it is given and how
// far each is walked before the next one arrives.
//
// The input is split at each 0x01 byte into pages. Each page but the last is
// handed over with FindHTMLForm(page) and walked a few calls further (its
// length modulo 3), so that new text also arrives in the middle of a walk;
// the last page is walked to its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input.hpp"
#include "pelmet/text.hpp"

namespace pelmet::fuzz {

struct PlannedPage {
  Text text;
  bool walkToEnd = false;
  int furtherCalls = 0;  // when not walked to its end
};

inline std::vector<PlannedPage> PlanWalk(const std::uint8_t* data, std::size_t size) {
  std::vector<PlannedPage> pages;
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != 0x01) continue;
    PlannedPage page{TextFromBytes(data + begin, i - begin)};
    page.furtherCalls = static_cast<int>((i - begin) % 3);
    pages.push_back(std::move(page));
    begin = i + 1;
  }
  pages.back().walkToEnd = true;
  return pages;
}

// Number of "<FORM" in the page, any case of the letters.
inline std::size_t CountFormTags(const Text& page) {
  static constexpr char16_t kTag[] = u"<FORM";
  std::size_t count = 0;
  for (std::size_t at = 0; at + 5 <= page.size(); ++at) {
    std::size_t k = 0;
    while (k < 5) {
      char16_t c = page[at + k];
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
      if (c != kTag[k]) break;
      ++k;
    }
    if (k == 5) ++count;
  }
  return count;
}

}  // namespace pelmet::fuzz
