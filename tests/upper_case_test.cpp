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
  EXPECT_TRUE(UpperCaseEquals(u"Text", "TEXT"));
  EXPECT_TRUE(UpperCaseEquals(u"h\u0131dden", "HIDDEN"));
  EXPECT_TRUE(UpperCaseEquals(u"pa\u017f\u017fword", "PASSWORD"));
  EXPECT_FALSE(UpperCaseEquals(u"TEXTS", "TEXT"));
  EXPECT_FALSE(UpperCaseEquals(u"T\u00c9XT", "TEXT"));
  EXPECT_FALSE(UpperCaseEquals(u"", "TEXT"));
}

}  // namespace
}  // namespace pelmet::scan
