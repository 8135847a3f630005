// Reference resolution against the examples of RFC 3986 section 5.4, and
// the cases a form's action meets in practice.
#include "pelmet/uri_reference.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pelmet {
namespace {

std::string Ascii(TextView text) { return std::string(text.begin(), text.end()); }
Text Wide(std::string_view text) { return Text(text.begin(), text.end()); }

struct Case {
  const char* reference;
  const char* target;
};

constexpr char kBase[] = "http://a/b/c/d;p?q";

// Section 5.4.1.
constexpr Case kNormal[] = {
    {"g:h", "g:h"},          {"g", "http://a/b/c/g"},       {"./g", "http://a/b/c/g"},
    {"g/", "http://a/b/c/g/"}, {"/g", "http://a/g"},         {"//g", "http://g"},
    {"?y", "http://a/b/c/d;p?y"}, {"g?y", "http://a/b/c/g?y"}, {"#s", "http://a/b/c/d;p?q#s"},
    {"g#s", "http://a/b/c/g#s"}, {"g?y#s", "http://a/b/c/g?y#s"}, {";x", "http://a/b/c/;x"},
    {"g;x", "http://a/b/c/g;x"}, {"g;x?y#s", "http://a/b/c/g;x?y#s"}, {"", "http://a/b/c/d;p?q"},
    {".", "http://a/b/c/"},  {"./", "http://a/b/c/"},       {"..", "http://a/b/"},
    {"../", "http://a/b/"},  {"../g", "http://a/b/g"},      {"../..", "http://a/"},
    {"../../", "http://a/"}, {"../../g", "http://a/g"},
};

// Section 5.4.2.
constexpr Case kAbnormal[] = {
    {"../../../g", "http://a/g"},     {"../../../../g", "http://a/g"},
    {"/./g", "http://a/g"},           {"/../g", "http://a/g"},
    {"g.", "http://a/b/c/g."},        {".g", "http://a/b/c/.g"},
    {"g..", "http://a/b/c/g.."},      {"..g", "http://a/b/c/..g"},
    {"./../g", "http://a/b/g"},       {"./g/.", "http://a/b/c/g/"},
    {"g/./h", "http://a/b/c/g/h"},    {"g/../h", "http://a/b/c/h"},
    {"g;x=1/./y", "http://a/b/c/g;x=1/y"}, {"g;x=1/../y", "http://a/b/c/y"},
    {"g?y/./x", "http://a/b/c/g?y/./x"}, {"g?y/../x", "http://a/b/c/g?y/../x"},
    {"g#s/./x", "http://a/b/c/g#s/./x"}, {"g#s/../x", "http://a/b/c/g#s/../x"},
    {"http:g", "http:g"},
};

TEST(ResolveReference, NormalExamples) {
  for (const Case& c : kNormal)
    EXPECT_EQ(Ascii(ResolveReference(Wide(kBase), Wide(c.reference))), c.target) << c.reference;
}

TEST(ResolveReference, AbnormalExamples) {
  for (const Case& c : kAbnormal)
    EXPECT_EQ(Ascii(ResolveReference(Wide(kBase), Wide(c.reference))), c.target) << c.reference;
}

TEST(ResolveReference, FormActionsAgainstAPageWithoutQuery) {
  const Text base = u"http://127.0.0.1:8080/forms/dir/page.html";
  const Case cases[] = {
      {"", "http://127.0.0.1:8080/forms/dir/page.html"},
      {"?x=1", "http://127.0.0.1:8080/forms/dir/page.html?x=1"},
      {"../up", "http://127.0.0.1:8080/forms/up"},
      {"/abs", "http://127.0.0.1:8080/abs"},
      {"//other:81/p", "http://other:81/p"},
      {"https://x/y/../z", "https://x/z"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Ascii(ResolveReference(base, Wide(c.reference))), c.target) << c.reference;
}

TEST(ResolveReference, BaseWithEmptyPathGetsARootSlash) {
  EXPECT_EQ(Ascii(ResolveReference(u"http://h", u"g")), "http://h/g");
  EXPECT_EQ(Ascii(ResolveReference(u"http://h?q", u"")), "http://h?q");
}

TEST(ResolveReference, NonAsciiPassesThroughUnchanged) {
  EXPECT_EQ(ResolveReference(u"http://h/\u00E9/a", u"\u0436?\u20AC"), u"http://h/\u00E9/\u0436?\u20AC");
}

TEST(SplitUriReference, AbsentAndEmptyComponentsDiffer) {
  const UriReference empty = SplitUriReference(u"");
  EXPECT_FALSE(empty.scheme);
  EXPECT_FALSE(empty.authority);
  EXPECT_FALSE(empty.query);
  EXPECT_FALSE(empty.fragment);
  const UriReference marks = SplitUriReference(u"//?#");
  ASSERT_TRUE(marks.authority && marks.query && marks.fragment);
  EXPECT_EQ(*marks.authority, u"");
  EXPECT_EQ(*marks.query, u"");
  EXPECT_EQ(*marks.fragment, u"");
  EXPECT_EQ(JoinUriReference(marks), u"//?#");
}

TEST(SplitUriReference, ColonAfterSlashIsNoScheme) {
  const UriReference parts = SplitUriReference(u"a/b:c?d:e");
  EXPECT_FALSE(parts.scheme);
  EXPECT_EQ(parts.path, u"a/b:c");
  EXPECT_EQ(*parts.query, u"d:e");
}

TEST(RemoveDotSegments, SectionExamples) {
  EXPECT_EQ(RemoveDotSegments(u"/a/b/c/./../../g"), u"/a/g");
  EXPECT_EQ(RemoveDotSegments(u"mid/content=5/../6"), u"mid/6");
  EXPECT_EQ(RemoveDotSegments(u"/.."), u"/");
  EXPECT_EQ(RemoveDotSegments(u"../a/./b/.."), u"a/");
}

}  // namespace
}  // namespace pelmet
