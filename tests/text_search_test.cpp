// The vectorised searches against plain one-unit-at-a-time answers, at
// every position around the eight-unit blocks they read.
#include "scan/text_search.hpp"

#include <gtest/gtest.h>

#include "text_literals.hpp"

namespace pelmet::scan {
namespace {

std::size_t PlainFind(TextView text, std::size_t from, TextView units) {
  for (std::size_t at = from; at < text.size(); ++at)
    if (units.find(text[at]) != npos) return at;
  return npos;
}

std::size_t PlainFindFolded(TextView text, std::size_t from, std::string_view upper) {
  for (std::size_t at = from; at + upper.size() <= text.size(); ++at) {
    std::size_t k = 0;
    while (k < upper.size() && FoldAscii(text[at + k]) == static_cast<char16_t>(upper[k])) ++k;
    if (k == upper.size()) return at;
  }
  return npos;
}

// A text of `length` units with `unit` at each position in `at`; the filler
// holds units that differ from the searched ones only in their high byte.
Text TextWith(std::size_t length, std::initializer_list<std::size_t> at, char16_t unit) {
  Text text(length, u'\u3C3E');  // bytes of "<" and ">" in one unit
  for (std::size_t position : at)
    if (position < length) text[position] = unit;
  return text;
}

TEST(TextSearchTest, FindsEachUnitAtEveryPositionAndStart) {
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t position = 0; position <= length; ++position) {
      for (std::size_t from = 0; from <= length + 1; ++from) {
        const Text text = TextWith(length, {position, position + 9}, u'<');
        EXPECT_EQ(FindChar(text, from, u'<'), PlainFind(text, from, u"<")) << length << ' ' << position << ' ' << from;
        EXPECT_EQ(FindAnyOf(text, from, u'\r', u'\n', u'<'), PlainFind(text, from, u"\r\n<"));
      }
    }
  }
}

// A needle of two marks, which fold to nothing: the pair search compares
// them as they are, at every position around its blocks.
TEST(TextSearchTest, FindsTwoUnitNeedlesAtEveryPositionAndStart) {
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t position = 0; position <= length; ++position) {
      // A "<" without "/" just before, and the pair possibly cut by the end.
      Text text = TextWith(length, {position, position >= 3 ? position - 3 : length}, u'<');
      if (position + 1 < length) text[position + 1] = u'/';
      for (std::size_t from = 0; from <= length + 1; ++from)
        EXPECT_EQ(FindFolded(text, from, "</"), PlainFindFolded(text, from, "</")) << length << ' ' << position << ' ' << from;
    }
  }
}

TEST(TextSearchTest, AnyOfTakesTheNearest) {
  const Text text = T("abcdefghijklmnopq\nrs\rtu<vw");
  EXPECT_EQ(FindAnyOf(text, 0, u'<', u'\r', u'\n'), 17u);
  EXPECT_EQ(FindAnyOf(text, 18, u'<', u'\r', u'\n'), 20u);
  EXPECT_EQ(FindAnyOf(text, 21, u'<', u'\r', u'\n'), 23u);
  EXPECT_EQ(FindAnyOf(text, 24, u'<', u'\r', u'\n'), npos);
}

TEST(TextSearchTest, FoldedMatchesAgainstPlainSearch) {
  struct Case {
    const char* text;
    const char* needle;
  };
  const Case cases[] = {
      {"<input name=x NAME=y nAmE=z>", "NAME"},
      {"xxxxxxxxxxxxxxxnamexxxxxxxxxxxxxxxx", "NAME"},
      {"nam nam nam nam nam nam nam nam nam nam name", "NAME"},  // partial matches before the real one
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxnam", "NAME"},     // cut off by the end of the text
      {"<p></p><Form><FoRm x>", "<FORM"},
      {"{}[]@`", "@"},  // neighbours of the letters do not fold
      {"<\x0f" "form> <\x0fFORM> </form>", "</FORM>"},  // "/" and \x0f differ in the bit that folds letters
      {"\x0eAME \x2e" "ame \x0e" "ame NAME", "NAME"},
      {"\xe1name \xc1NAME", "\xc1NAME"},  // only A-Z fold: an accented letter must match exactly
  };
  for (const Case& c : cases) {
    const Text text = T(c.text);
    for (std::size_t from = 0; from <= text.size() + 1; ++from)
      EXPECT_EQ(FindFolded(text, from, c.needle), PlainFindFolded(text, from, c.needle)) << c.text << " from " << from;
  }
}

TEST(TextSearchTest, FoldedFindsTheFirstLetterInEitherCaseAtEveryPosition) {
  for (std::size_t length = 4; length <= 40; ++length) {
    for (std::size_t position = 0; position + 4 <= length; ++position) {
      for (const char* written : {"NAME", "name", "nAmE", "Name"}) {
        Text text(length, u'x');
        for (std::size_t k = 0; k < 4; ++k) text[position + k] = static_cast<char16_t>(written[k]);
        EXPECT_EQ(FindFolded(text, 0, "NAME"), position) << written << " at " << position << " of " << length;
        EXPECT_EQ(FindFolded(text, position + 1, "NAME"), npos);
      }
    }
  }
}

// Two occurrences anywhere in the first 40 units, which the search may read
// in one step of two blocks: the earlier one wins, from any start.
TEST(TextSearchTest, FoldedTakesTheEarlierOfTwoAtEveryPair) {
  constexpr std::size_t kLength = 40;
  for (std::size_t first = 0; first + 2 <= kLength; ++first) {
    for (std::size_t second = first + 2; second + 2 <= kLength; ++second) {
      Text text(kLength, u'x');
      text[first] = u'f', text[first + 1] = u'O';
      text[second] = u'F', text[second + 1] = u'o';
      for (std::size_t from = 0; from <= kLength; ++from)
        EXPECT_EQ(FindFolded(text, from, "FO"), PlainFindFolded(text, from, "FO"))
            << first << " and " << second << " from " << from;
    }
  }
}

TEST(TextSearchTest, EmptyNeedleAndShortText) {
  EXPECT_EQ(FindFolded(u"ab", 1, ""), 1u);
  EXPECT_EQ(FindFolded(u"ab", 3, ""), npos);
  EXPECT_EQ(FindFolded(u"NA", 0, "NAME"), npos);
  EXPECT_EQ(FindChar(u"", 0, u'<'), npos);
}

}  // namespace
}  // namespace pelmet::scan
