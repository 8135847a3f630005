#include "scan/upper_case.hpp"

#include <gtest/gtest.h>

#include "text_literals.hpp"

namespace pelmet::scan {
namespace {

TEST(UpperCaseTest, SimpleMappingIndependentOfLocale) {
  EXPECT_EQ(UpperCase(u"post"), u"POST");
  EXPECT_EQ(UpperCase(u"hidden"), u"HIDDEN");  // never a dotted capital I
  EXPECT_EQ(UpperCase(u"\u00df"), u"\u00df");    // sharp s has no one-letter capital
  EXPECT_EQ(UpperCase(u"\u0131\u017f\u00e9"), u"IS\u00c9");
  EXPECT_EQ(UpperCase(u"\u1fb3"), u"\u1fbc");     // simple, not full, mapping
  EXPECT_EQ(UpperCase(u"\U00010428"), u"\U00010400");  // a pair maps as one character
  EXPECT_EQ(UpperCase(u"a\xd801z"), u"A\xd801Z");  // a lone surrogate stays
  EXPECT_EQ(UpperCase(u""), u"");
}

TEST(UpperCaseTest, EqualsWithoutBuilding) {
  EXPECT_TRUE(UpperCaseEquals(u"Text", u"TEXT"));
  EXPECT_TRUE(UpperCaseEquals(u"h\u0131dden", u"HIDDEN"));
  EXPECT_TRUE(UpperCaseEquals(u"pa\u017f\u017fword", u"PASSWORD"));
  EXPECT_FALSE(UpperCaseEquals(u"TEXTS", u"TEXT"));
  EXPECT_FALSE(UpperCaseEquals(u"T\u00c9XT", u"TEXT"));
  EXPECT_FALSE(UpperCaseEquals(u"", u"TEXT"));
}

// The inline ASCII comparison hands over to the table at the first unit of
// 0x80 or more: a letter of each kind at every position must give what
// building the upper-case text gives.
TEST(UpperCaseTest, EqualsAgreesWithBuildingAtEveryPosition) {
  const std::string_view kWords[] = {"<INPUT", "PASSWORD", "SIT", "X"};
  const char16_t kUnits[] = {u'a', u'A', u'<', u'\u0131', u'\u017f', u'\u00e9', u'\u00c9', u'\xd801', u'\xffff', u'i', u's'};
  for (const std::string_view word : kWords) {
    const Text upper(word.begin(), word.end());
    for (std::size_t at = 0; at < word.size(); ++at) {
      for (const char16_t unit : kUnits) {
        Text text = upper;
        text[at] = unit;
        EXPECT_EQ(UpperCaseEquals(text, upper), UpperCase(text) == upper) << word << " at " << at << " unit " << int{unit};
        text = UpperCase(text) == upper ? text : upper;  // a matching text with a lower-case letter after it
        if (at + 1 < text.size() && text[at + 1] >= u'A' && text[at + 1] <= u'Z') text[at + 1] += 0x20;
        EXPECT_EQ(UpperCaseEquals(text, upper), UpperCase(text) == upper) << word << " at " << at;
      }
    }
  }
}

}  // namespace
}  // namespace pelmet::scan
