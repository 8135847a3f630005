#include "scan/tag_attributes.hpp"

#include <gtest/gtest.h>

#include "text_literals.hpp"

using namespace std::string_literals;

namespace pelmet::scan {
namespace {

struct ValueCase {
  const char* name;
  const char* tag;
  const char* fallback;
  const char* expected;
};

class GetTagValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(GetTagValueTest, ReadsValue) {
  const ValueCase& c = GetParam();
  const Text tag = T(c.tag);
  const Text fallback = T(c.fallback);
  EXPECT_EQ(Text(GetTagValue(c.name, tag, fallback)), T(c.expected)) << "tag: " << c.tag;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GetTagValueTest,
    testing::Values(
        // Quoted values keep everything between the quotes.
        ValueCase{"NAME", "<input name=\"a b=>\r\nc\">", "D", "a b=>\r\nc"},
        ValueCase{"NAME", "<input name=\"\">", "D", ""},
        // White space of all four kinds around "=".
        ValueCase{"NAME", "<input name \t\r\n= \t\r\nx>", "", "x"},
        // Case of the name does not matter; the value keeps its case.
        ValueCase{"NAME", "<input NaMe=MiXed>", "", "MiXed"},
        // Unquoted values end at white space or ">"; a slash stays.
        ValueCase{"NAME", "<input name=a/>", "", "a/"},
        ValueCase{"NAME", "<input name=a\tb>", "", "a"},
        ValueCase{"NAME", "<input name='a b'>", "", "'a"},
        // "=" then ">" is empty, not the default; "=" then only white space is the default.
        ValueCase{"NAME", "<input name=>", "D", ""},
        ValueCase{"NAME", " name=  ", "D", "D"},
        ValueCase{"NAME", "<input name==x>", "", "=x"},
        // A bare name has no value; a later valid one is found.
        ValueCase{"NAME", "<input name>", "D", "D"},
        ValueCase{"NAME", "<input name value=1>", "D", "D"},
        ValueCase{"NAME", "<input name value=1 name=2>", "D", "2"},
        // The restart after a bare name begins at the next word itself.
        ValueCase{"NAME", " name name=z", "", "z"},
        // Occurrences inside longer words are passed over.
        ValueCase{"NAME", "<input typename=a name=b>", "", "b"},
        ValueCase{"NAME", "<input names=a name=b>", "", "b"},
        // After a rejected occurrence the search restarts one past the name's end,
        // so a second name right behind it is not seen.
        ValueCase{"NAME", " xnamename=v", "D", "D"},
        ValueCase{"NAME", " xname name=v", "D", "v"},
        // Quoted values are not skipped by the search.
        ValueCase{"NAME", "<input value=\"x name=y\" name=z>", "", "y\""},
        ValueCase{"NAME", "<input value=\"name=y\" name=z>", "", "z"},
        // An unterminated quote gives the default at once.
        ValueCase{"NAME", "<input name=\"abc name=ok>", "D", "D"},
        // A tag text that begins with the name does not yield that occurrence.
        ValueCase{"ACTION", "action=/a", "D", "D"},
        ValueCase{"ACTION", "action=/a action=/b", "D", "/b"},
        // Without a closing ">", an unquoted last value runs to the end.
        ValueCase{"ACTION", " action=/a/b", "", "/a/b"},
        ValueCase{"METHOD", " action=x", "GET", "GET"},
        ValueCase{"NAME", "", "D", "D"},
        // Only the four white-space characters count.
        ValueCase{"NAME", "<input\fname=a>", "D", "D"},
        ValueCase{"NAME", "<input name=a\fb>", "", "a\fb"}));

struct FlagCase {
  const char* keyword;
  const char* tag;
  bool expected;
};

class HasTagFlagTest : public testing::TestWithParam<FlagCase> {};

TEST_P(HasTagFlagTest, FindsBareKeyword) {
  const FlagCase& c = GetParam();
  const VBool result = HasTagFlag(c.keyword, T(c.tag));
  EXPECT_EQ(result, c.expected ? kTrue : kFalse) << "tag: " << c.tag;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HasTagFlagTest,
    testing::Values(FlagCase{"CHECKED", "<input checked>", true},
                    FlagCase{"CHECKED", "<input Checked\tname=a>", true},
                    FlagCase{"CHECKED", "checked ", true},
                    FlagCase{"CHECKED", "<input checked=checked>", false},
                    FlagCase{"CHECKED", "<input checked", false},
                    // Only the first occurrence counts.
                    FlagCase{"CHECKED", "<input name=checkedbox checked>", false},
                    FlagCase{"CHECKED", "<input name=\"checked\" checked>", false},
                    FlagCase{"CHECKED", "<input value=\" checked \">", true},
                    // The keyword must follow white space: glued to a letter
                    // (or behind a form feed) it is part of another word.
                    FlagCase{"CHECKED", "<input type=checkbox name=c unchecked>", false},
                    FlagCase{"SELECTED", "<option notselected>", false},
                    FlagCase{"MULTIPLE", "<select name=s xmultiple>", false},
                    FlagCase{"CHECKED", "<input\fchecked>", false},
                    FlagCase{"SELECTED", "<option>", false},
                    FlagCase{"SELECTED", "", false}));

TEST(GetTagValueTest, KeepsEmbeddedNul) {
  const Text tag = u"<input name=\"a\0b\">"s;
  EXPECT_EQ(Text(GetTagValue("NAME", tag)), u"a\0b"s);
}

TEST(GetTagValueTest, SearchFoldsOnlyAsciiLetters) {
  // A dotless i does not stand for I, and no other locale folding applies.
  EXPECT_EQ(Text(GetTagValue("ACTION", u" act\u0131on=x", u"D")), u"D");
  EXPECT_EQ(Text(GetTagValue("ACTION", u" ACTION=x", u"D")), u"x");
}

}  // namespace
}  // namespace pelmet::scan
