// The public suffix table against rules of each kind the list has: plain,
// wildcard, exception, the private section, and names beyond ASCII in both
// forms.
#include "cookies/public_suffixes.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pelmet::cookies {
namespace {

struct SuffixCase {
  const char* host;
  const char* suffix;
  const char* registrable;
};

TEST(PublicSuffixes, FindsTheSuffixAndRegistrableDomainOfEachKindOfRule) {
  const SuffixCase cases[] = {
      {"com", "com", "com"},
      {"example.com", "com", "example.com"},
      {"www.example.com", "com", "example.com"},
      {"www.example.co.uk", "co.uk", "example.co.uk"},
      {"co.uk", "co.uk", "co.uk"},
      // Wildcard *.ck, exception !www.ck.
      {"foo.bar.ck", "bar.ck", "foo.bar.ck"},
      {"bar.ck", "bar.ck", "bar.ck"},
      {"www.ck", "ck", "www.ck"},
      {"a.www.ck", "ck", "www.ck"},
      // *.kawasaki.jp with !city.kawasaki.jp; kawasaki.jp itself is no rule.
      {"x.y.kawasaki.jp", "y.kawasaki.jp", "x.y.kawasaki.jp"},
      {"a.city.kawasaki.jp", "kawasaki.jp", "city.kawasaki.jp"},
      {"kawasaki.jp", "jp", "kawasaki.jp"},
      // The private section.
      {"me.github.io", "github.io", "me.github.io"},
      {"github.io", "github.io", "github.io"},
      // A top-level label no rule names: the default rule.
      {"a.b.internal", "internal", "b.internal"},
      {"localhost", "localhost", "localhost"},
      // Beyond ASCII, as written and in the xn-- form.
      {"shop.\xE5\x85\xAC\xE5\x8F\xB8.cn", "\xE5\x85\xAC\xE5\x8F\xB8.cn", "shop.\xE5\x85\xAC\xE5\x8F\xB8.cn"},
      {"shop.xn--55qx5d.cn", "xn--55qx5d.cn", "shop.xn--55qx5d.cn"},
      // One trailing dot is read as absent.
      {"www.example.co.uk.", "co.uk.", "example.co.uk."},
      {"", "", ""},
  };
  for (const SuffixCase& c : cases) {
    const std::string_view host = c.host;
    EXPECT_EQ(host.substr(PublicSuffixStart(host)), c.suffix) << c.host;
    EXPECT_EQ(RegistrableDomain(host), c.registrable) << c.host;
    EXPECT_EQ(IsPublicSuffix(host), std::string_view(c.suffix) == c.host) << c.host;
  }
}

// A host of many labels that all match nothing past the first: every
// label is looked at once (the walk stops at the first unknown one).
TEST(PublicSuffixes, ReadsALongHostFromTheRight) {
  std::string host;
  for (int i = 0; i < 20000; ++i) host += "a.";
  host += "example.co.uk";
  EXPECT_EQ(RegistrableDomain(host), "example.co.uk");
  EXPECT_FALSE(IsPublicSuffix(host));
  EXPECT_TRUE(IsPublicSuffix("co.uk"));
  EXPECT_FALSE(IsPublicSuffix(".co.uk"));  // an empty label is no rule's
}

}  // namespace
}  // namespace pelmet::cookies
