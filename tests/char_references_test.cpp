// Character references in attribute values and in text.
#include "pelmet/char_references.hpp"

#include <gtest/gtest.h>

namespace pelmet {
namespace {

struct Case {
  const char16_t* input;
  const char16_t* attribute;  // decoded as an attribute value
  const char16_t* text;       // decoded as text
};

constexpr Case kCases[] = {
    {u"a?b=1&amp;c=2", u"a?b=1&c=2", u"a?b=1&c=2"},
    {u"&lt;&gt;&quot;&apos;", u"<>\"'", u"<>\"'"},
    {u"&AMP;&amp", u"&&", u"&&"},                       // legacy name at the end
    {u"?a=1&copy=2", u"?a=1&copy=2", u"?a=1\u00A9=2"},  // "=" after a legacy name
    {u"&copyx", u"&copyx", u"\u00A9x"},                 // letters after a legacy name
    {u"&notit;", u"&notit;", u"\u00ACit;"},
    {u"&notin;", u"\u2209", u"\u2209"},
    {u"&nosuch; &; & &#; &#x;", u"&nosuch; &; & &#; &#x;", u"&nosuch; &; & &#; &#x;"},
    {u"&#233;&#xE9;&#XE9&#233", u"\u00E9\u00E9\u00E9\u00E9", u"\u00E9\u00E9\u00E9\u00E9"},
    {u"&#x1F600;", u"\U0001F600", u"\U0001F600"},
    {u"&#0;&#xD800;&#x110000;&#99999999999999;", u"\uFFFD\uFFFD\uFFFD\uFFFD",
     u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {u"&#128;&#x9F;&#x81;", u"\u20AC\u0178\u0081", u"\u20AC\u0178\u0081"},
    {u"&NotEqualTilde;&fjlig;", u"\u2242\u0338fj", u"\u2242\u0338fj"},  // two code points
    {u"&&amp;amp;", u"&&amp;", u"&&amp;"},                             // decoded once
    // A legacy name at the start of a run longer than any name
    {u"&notinvaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;", u"&notinvaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;",
     u"\u00ACinvaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;"},
    {u"&ampxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", u"&ampxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
     u"&xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
    {u"&CounterClockwiseContourIntegral;&CounterClockwiseContourIntegral", u"\u2233&CounterClockwiseContourIntegral",
     u"\u2233&CounterClockwiseContourIntegral"},  // the longest name; no legacy name without ";"
    {u"&Eacute&eacutes&Ea", u"\u00C9&eacutes&Ea", u"\u00C9\u00E9s&Ea"},  // names differ by case
    {u"", u"", u""},
};

TEST(CharacterReferences, Table) {
  for (const Case& c : kCases) {
    EXPECT_EQ(DecodeCharacterReferences(c.input, ReferenceContext::Attribute), c.attribute);
    EXPECT_EQ(DecodeCharacterReferences(c.input, ReferenceContext::Text), c.text);
  }
}

TEST(CharacterReferences, LongRunOfLettersIsNoReference) {
  const Text letters(5000, u'a');
  const Text input = u"&" + letters + u";";
  EXPECT_EQ(DecodeCharacterReferences(input, ReferenceContext::Text), input);
}

}  // namespace
}  // namespace pelmet
