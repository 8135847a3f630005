// The choice of a page's encoding and of its queries' code page, which the
// tool and the web client share, and the one table of encodings behind it.
#include "pelmet/page_encoding.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "support/encoding_standard.hpp"

namespace pelmet {
namespace {

const Charset* Named(std::string_view label) { return CharsetByLabel(label); }

bool ReadsAllButKoi8R(const Charset& charset) { return charset.name != "koi8-r"; }

struct Choice {
  const char* what;
  std::string_view head;
  const char* requested;  // label, or null
  const char* transport;  // label, or null
  CanReadEncoding canRead;
  const char* expected;
  EncodingSource source;
  std::size_t markLength;
};

const Choice kChoices[] = {
    {"a UTF-8 mark wins over all", "\xEF\xBB\xBF<meta charset=koi8-r>", "windows-1251", "iso-8859-5", nullptr,
     "utf-8", EncodingSource::ByteOrderMark, 3},
    {"a UTF-16LE mark", "\xFF\xFE<\0", "windows-1251", "iso-8859-5", nullptr, "utf-16le",
     EncodingSource::ByteOrderMark, 2},
    {"a UTF-16BE mark", "\xFE\xFF\0<", nullptr, "iso-8859-5", nullptr, "utf-16be", EncodingSource::ByteOrderMark, 2},
    {"the encoding asked for, over the server's and the page's", "<meta charset=koi8-r>", "windows-1251",
     "iso-8859-5", nullptr, "windows-1251", EncodingSource::Requested, 0},
    {"the server's, over the page's", "<meta charset=koi8-r>", nullptr, "iso-8859-5", nullptr, "iso-8859-5",
     EncodingSource::Transport, 0},
    {"the page's <meta>", "<meta charset=koi8-r>", nullptr, nullptr, nullptr, "koi8-r", EncodingSource::Meta, 0},
    {"a UTF-16 <meta> means UTF-8", "<meta charset=utf-16>", nullptr, nullptr, nullptr, "utf-8",
     EncodingSource::Meta, 0},
    {"nothing: UTF-8", "<p>plain</p>", nullptr, nullptr, nullptr, "utf-8", EncodingSource::Default, 0},
    {"a server's encoding the reader cannot read is passed over", "<meta charset=windows-1251>", nullptr, "koi8-r",
     ReadsAllButKoi8R, "windows-1251", EncodingSource::Meta, 0},
    {"so is one asked for", "<p>", "koi8-r", nullptr, ReadsAllButKoi8R, "utf-8", EncodingSource::Default, 0},
    {"and a <meta> one", "<meta charset=koi8-r>", nullptr, nullptr, ReadsAllButKoi8R, "utf-8",
     EncodingSource::Default, 0},
};

TEST(PageEncoding, ChoosesAsBrowsersDo) {
  for (const Choice& choice : kChoices) {
    SCOPED_TRACE(choice.what);
    const PageEncoding encoding =
        ChoosePageEncoding(choice.head, choice.requested ? Named(choice.requested) : nullptr,
                           choice.transport ? Named(choice.transport) : nullptr, choice.canRead);
    ASSERT_NE(encoding.charset, nullptr);
    EXPECT_EQ(encoding.charset->name, choice.expected);
    EXPECT_EQ(encoding.source, choice.source);
    EXPECT_EQ(ByteOrderMarkLength(encoding), choice.markLength);
  }
}

// A <meta> past the first 1024 bytes is not looked for.
TEST(PageEncoding, LooksForMetaInTheFirstKibibyteOnly) {
  const std::string late = std::string(kMetaPrescanBytes, ' ') + "<meta charset=koi8-r>";
  EXPECT_EQ(ChoosePageEncoding(late, nullptr, nullptr).source, EncodingSource::Default);
  const std::string early = std::string(kMetaPrescanBytes - 21, ' ') + "<meta charset=koi8-r>";
  EXPECT_EQ(ChoosePageEncoding(early, nullptr, nullptr).charset->name, "koi8-r");
}

bool EscapesAll(unsigned) { return true; }
bool EscapesNone(unsigned) { return false; }

TEST(PageEncoding, QueriesAreInThePagesCodePageWhereTheyCanBe) {
  EXPECT_EQ(QueryCodePage(*Named("windows-1251"), EscapesAll), 1251u);
  EXPECT_EQ(QueryCodePage(*Named("koi8-u"), EscapesAll), 21866u);
  EXPECT_EQ(QueryCodePage(*Named("utf-8"), EscapesAll), 65001u);
  // UTF-16 pages send UTF-8, as browsers do.
  EXPECT_EQ(QueryCodePage(*Named("utf-16le"), EscapesAll), 65001u);
  EXPECT_EQ(QueryCodePage(*Named("utf-16be"), EscapesAll), 65001u);
  // A code page the caller cannot escape in.
  EXPECT_EQ(QueryCodePage(*Named("windows-1251"), EscapesNone), 65001u);
}

// The table: one row per encoding, ascending by code page, each found again
// by its name and its number (replacement has none, 0, and comes first).
TEST(Charsets, OneRowPerEncodingInOrderOfCodePage) {
  std::set<std::string_view> names;
  unsigned previous = 0;
  for (const Charset& charset : Charsets()) {
    SCOPED_TRACE(std::string(charset.name));
    if (charset.codec == Codec::Replacement) {
      EXPECT_EQ(charset.codePage, 0u);
    } else {
      EXPECT_GT(charset.codePage, previous);
      EXPECT_EQ(CharsetByCodePage(charset.codePage), &charset);
    }
    previous = charset.codePage;
    EXPECT_TRUE(names.insert(charset.name).second);
    EXPECT_EQ(CharsetByLabel(charset.name), &charset);
  }
  EXPECT_EQ(names.size(), 40u);
}

// Every label of the standard in a <meta> tag, as the prescan takes it: its
// encoding, but UTF-8 for UTF-16's and windows-1252 for x-user-defined's.
TEST(PageEncoding, EveryLabelOfTheStandardInAMetaTag) {
  std::size_t labels = 0;
  for (const auto& encoding : testing_support::StandardEncodings()) {
    std::string expected = encoding.name;
    if (expected == "utf-16le" || expected == "utf-16be") expected = "utf-8";
    if (expected == "x-user-defined") expected = "windows-1252";
    for (const std::string& label : encoding.labels) {
      SCOPED_TRACE(label);
      ++labels;
      for (const std::string& tag : {"<meta charset=\"" + label + "\">",
                                     "<meta http-equiv=Content-Type content='text/html; charset=" + label + "'>"}) {
        const PageEncoding chosen = ChoosePageEncoding(tag, nullptr, nullptr);
        EXPECT_EQ(chosen.source, EncodingSource::Meta) << tag;
        EXPECT_EQ(chosen.charset->name, expected) << tag;
      }
    }
  }
  EXPECT_GE(labels, 200u);
}

// A page whose <meta> names a replacement label sends its forms in UTF-8
// (it has none to send: it reads as one U+FFFD).
TEST(PageEncoding, ReplacementPagesSendUtf8) {
  const PageEncoding chosen = ChoosePageEncoding("<meta charset=iso-2022-kr>", nullptr, nullptr);
  EXPECT_EQ(chosen.charset->name, "replacement");
  EXPECT_EQ(QueryCodePage(*chosen.charset, EscapesAll), 65001u);
}

}  // namespace
}  // namespace pelmet
