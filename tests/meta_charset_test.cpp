// The <meta> prescan: what it finds, what it skips, where it stops.
#include "pelmet/meta_charset.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pelmet {
namespace {

struct Case {
  const char* page;
  const char* encoding;
};

constexpr Case kCases[] = {
    {"<meta charset=\"windows-1251\">", "windows-1251"},
    {"<META CHARSET=CP1251>", "windows-1251"},
    {"<meta charset='koi8-r'/>", "koi8-r"},
    {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">", "windows-1251"},
    {"<meta content='text/html; charset = \"iso-8859-5\"' http-equiv=content-type>", "iso-8859-5"},
    // content without the pragma does not count
    {"<meta content=\"text/html; charset=windows-1251\">", ""},
    // the first of a repeated attribute wins
    {"<meta charset=bogus charset=utf-8><meta charset=koi8-r>", "koi8-r"},
    {"<meta charset=bogus><meta charset=windows-1251>", "windows-1251"},
    {"<meta http-equiv=refresh http-equiv=content-type content='charset=koi8-r'>", ""},
    {"<meta http-equiv=content-type content='text/html' content='charset=koi8-r'>", ""},
    {"<meta charset=koi8-r content='charset=utf-8' http-equiv=content-type>", "koi8-r"},
    {"<meta content='charset=utf-8' charset=koi8-r http-equiv=content-type>", "koi8-r"},
    {"<meta a b=1 c d=2 e f=3 g h=4 i j=5 charset=koi8-r>", "koi8-r"},  // other names do not count
    {"<!-- <meta charset=koi8-r> --><meta charset=windows-1251>", "windows-1251"},
    {"<!--> <meta charset=koi8-r> -->", "koi8-r"},  // "<!-->" is a whole comment
    {"<title a='<meta charset=koi8-r>'></title><meta charset=utf-8>", "utf-8"},
    {"<script>x='<meta charset=koi8-r>'</script>", "koi8-r"},  // no scripting in the prescan
    {"<metal charset=koi8-r>", ""},
    {"<meta charset=utf-16le>", "utf-8"},
    {"<p>no meta</p>", ""},
    {"<meta charset=\"koi8-r", ""},
    {"", ""},
};

TEST(MetaCharset, Table) {
  for (const Case& c : kCases) EXPECT_EQ(PrescanMetaCharset(c.page), c.encoding) << c.page;
}

TEST(MetaCharset, OnlyTheFirst1024BytesAreRead) {
  const std::string meta = "<meta charset=windows-1251>";
  EXPECT_EQ(PrescanMetaCharset(std::string(1024 - meta.size(), ' ') + meta), "windows-1251");
  EXPECT_EQ(PrescanMetaCharset(std::string(1025 - meta.size(), ' ') + meta), "");
}

}  // namespace
}  // namespace pelmet
