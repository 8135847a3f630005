// Charset labels to Windows code pages and back.
#include "pelmet/charset_labels.hpp"

#include <gtest/gtest.h>

namespace pelmet {
namespace {

TEST(CharsetLabels, LabelsAndTheirCodePages) {
  const struct {
    const char* label;
    const char* name;
    unsigned codePage;
  } cases[] = {
      {"UTF-8", "utf-8", 65001},          {" utf8\t", "utf-8", 65001},
      {"Windows-1251", "windows-1251", 1251}, {"cp1251", "windows-1251", 1251},
      {"ISO-8859-1", "windows-1252", 1252},   {"us-ascii", "windows-1252", 1252},
      {"koi8-r", "koi8-r", 20866},        {"Shift_JIS", "shift_jis", 932},
      {"gb2312", "gbk", 936},             {"utf-16", "utf-16le", 1200},
  };
  for (const auto& c : cases) {
    const Charset* found = CharsetByLabel(c.label);
    ASSERT_NE(found, nullptr) << c.label;
    EXPECT_EQ(found->name, c.name) << c.label;
    EXPECT_EQ(found->codePage, c.codePage) << c.label;
  }
}

TEST(CharsetLabels, UnknownLabels) {
  for (const char* label : {"", "utf-9", "windows-1251x", "x", "a-label-much-longer-than-any-known-one"})
    EXPECT_EQ(CharsetByLabel(label), nullptr) << label;
}

TEST(CharsetLabels, CodePagesGiveTheirNames) {
  EXPECT_EQ(CharsetByCodePage(1251)->name, "windows-1251");
  EXPECT_EQ(CharsetByCodePage(65001)->name, "utf-8");
  EXPECT_EQ(CharsetByCodePage(12345), nullptr);
}

TEST(CharsetLabels, ContentTypeCharsetParameter) {
  const struct {
    const char* contentType;
    const char* name;  // null: no charset known
  } cases[] = {
      {"text/html; charset=windows-1251", "windows-1251"},
      {"TEXT/HTML;CHARSET=UTF-8", "utf-8"},
      {"text/html; charset = \"koi8-r\"", "koi8-r"},
      {"text/html; charset='Shift_JIS'; q=1", "shift_jis"},
      {"text/html; x-charset; charset=latin1", "windows-1252"},  // the first "charset" without "=" is passed over
      {"text/html", nullptr},
      {"text/html; charset=", nullptr},
      {"text/html; charset=no-such-encoding", nullptr},
  };
  for (const auto& c : cases) {
    const Charset* found = CharsetOfContentType(c.contentType);
    if (!c.name) {
      EXPECT_EQ(found, nullptr) << c.contentType;
    } else {
      ASSERT_NE(found, nullptr) << c.contentType;
      EXPECT_EQ(found->name, c.name) << c.contentType;
    }
  }
}

}  // namespace
}  // namespace pelmet
