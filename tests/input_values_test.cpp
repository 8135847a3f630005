// The type and value of an untouched input element as browsers take them
// from its attributes.
#include "browser/input_values.hpp"

#include <gtest/gtest.h>

#include "text_literals.hpp"

namespace pelmet::browser {
namespace {

TEST(InputValues, TypeKeywords) {
  EXPECT_EQ(InputType(std::nullopt), u"text");
  EXPECT_EQ(InputType(Text(u"EMAIL")), u"email");
  EXPECT_EQ(InputType(Text(u"datetime-local")), u"datetime-local");
  EXPECT_EQ(InputType(Text(u"datetime")), u"text");
  EXPECT_EQ(InputType(Text(u" hidden")), u"text");
  EXPECT_EQ(InputType(Text(u"")), u"text");
}

const struct Case {
  const char16_t* type;
  const char16_t* value;  // null: no value attribute
  const char16_t* expected;
  const char16_t* min = nullptr;
  const char16_t* max = nullptr;
  const char16_t* step = nullptr;
  bool multiple = false;
} kCases[] = {
    {u"text", u"a\r\nb\nc", u"abc"},
    {u"text", u" kept ", u" kept "},
    {u"password", u"p\nw", u"pw"},
    {u"hidden", u"a\nb ", u"a\nb "},
    {u"checkbox", nullptr, u""},
    {u"url", u"  http://x/\n ", u"http://x/"},
    {u"email", u" a@b.c ", u"a@b.c"},
    {u"email", u" a@b.c , d@e.f,", u"a@b.c,d@e.f,", nullptr, nullptr, nullptr, true},
    {u"number", u"-1.5e3", u"-1.5e3"},
    {u"number", u".5", u".5"},
    {u"number", u"1.", u""},
    {u"number", u"+1", u""},
    {u"number", u" 1", u""},
    {u"number", u"0x10", u""},
    {u"range", nullptr, u"50"},
    {u"range", u"abc", u"50"},
    {u"range", u"150", u"100"},
    {u"range", u"-3", u"0"},
    {u"range", u"7", u"5", u"0", u"10", u"5"},
    {u"range", u"7.5", u"10", u"0", u"10", u"5"},  // a tie goes up
    {u"range", nullptr, u"5", u"0", u"11", u"5"},
    {u"range", u"2", u"10", u"10", u"5"},           // max below min: min
    {u"range", u"0.25", u"0.25", u"0", u"1", u"any"},
    {u"range", nullptr, u"0.5", u"0", u"1", u"0.1"},
    {u"color", u"#AbCdEf", u"#abcdef"},
    {u"color", u"red", u"#000000"},
    {u"color", nullptr, u"#000000"},
    {u"date", u"2024-02-29", u"2024-02-29"},
    {u"date", u"2023-02-29", u""},
    {u"date", u"2024-2-01", u""},
    {u"date", u"12024-01-01", u"12024-01-01"},
    {u"date", u"0000-01-01", u""},
    {u"month", u"2024-12", u"2024-12"},
    {u"month", u"2024-13", u""},
    {u"week", u"2020-W53", u"2020-W53"},
    {u"week", u"2021-W53", u""},
    {u"week", u"2021-W00", u""},
    {u"time", u"23:59:59.5", u"23:59:59.5"},
    {u"time", u"24:00", u""},
    {u"time", u"9:00", u""},
    {u"datetime-local", u"2024-01-02 03:04:00", u"2024-01-02T03:04"},
    {u"datetime-local", u"2024-01-02T03:04:05.100", u"2024-01-02T03:04:05.1"},
    {u"datetime-local", u"2024-01-02", u""},
    {u"file", u"c:\\x", u""},
};

TEST(InputValues, SanitizedAsEachTypeSays) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(Text(c.type) + u" " + (c.value ? Text(c.value) : Text(u"(none)"))));
    InputAttributes attributes;
    if (c.value) attributes.value = Text(c.value);
    if (c.min) attributes.min = Text(c.min);
    if (c.max) attributes.max = Text(c.max);
    if (c.step) attributes.step = Text(c.step);
    attributes.multiple = c.multiple;
    EXPECT_EQ(SanitizedInputValue(c.type, attributes), Text(c.expected));
  }
}

}  // namespace
}  // namespace pelmet::browser
