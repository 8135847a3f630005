// Entry lists as browsers send them: the three bodies, in the form's
// encoding, with the escapes each uses for what the encoding cannot hold.
#include "pelmet/form_entries.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelmet {
namespace {

const Charset& Named(const char* label) { return *CharsetByLabel(label); }

FormEntry Entry(Text name, Text value) { return {std::move(name), std::move(value), std::nullopt}; }

const struct UrlEncodedCase {
  const char* what;
  std::vector<FormEntry> entries;
  const char* encoding;
  const char* expected;
} kUrlEncoded[] = {
    {"space as +, and what is kept", {Entry(u"q", u"a b*-._~!'()")}, "utf-8", "q=a+b*-._%7E%21%27%28%29"},
    {"reserved characters escaped", {Entry(u"a&b=c", u"1+1=2/?#%")}, "utf-8", "a%26b%3Dc=1%2B1%3D2%2F%3F%23%25"},
    {"UTF-8", {Entry(u"\u00E9", u"\u2713")}, "utf-8", "%C3%A9=%E2%9C%93"},
    {"newlines as CR LF", {Entry(u"t", u"a\nb\rc\r\nd")}, "utf-8", "t=a%0D%0Ab%0D%0Ac%0D%0Ad"},
    {"several, in order, none empty-skipped", {Entry(u"a", u""), Entry(u"a", u"2")}, "utf-8", "a=&a=2"},
    {"the page's encoding", {Entry(u"q", u"\u0416")}, "windows-1251", "q=%C6"},
    {"what it cannot hold as an escaped &#N;", {Entry(u"q", u"\u0416\u00E9\U0001F600")}, "windows-1251",
     "q=%C6%26%23233%3B%26%23128512%3B"},
    {"a lone surrogate as U+FFFD", {Entry(u"q", Text(1, u'\xD800'))}, "utf-8", "q=%EF%BF%BD"},
    {"UTF-16 pages send UTF-8", {Entry(u"q", u"\u00E9")}, "utf-16le", "q=%C3%A9"},
    {"Shift_JIS", {Entry(u"q", u"\u3042")}, "shift_jis", "q=%82%A0"},
    // ISO-2022-JP: the escape back to ASCII comes before the escaped
    // character, which is written beside the encoder.
    {"ISO-2022-JP", {Entry(u"q", u"\u3042\U0001F600")}, "iso-2022-jp", "q=%1B%24B%24%22%1B%28B%26%23128512%3B"},
};

TEST(FormEntries, UrlEncoded) {
  for (const auto& c : kUrlEncoded) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UrlEncodedEntries(c.entries, Named(c.encoding)), c.expected);
  }
}

TEST(FormEntries, AFileEntryIsItsNameWhereNoFileCanGo) {
  const std::vector<FormEntry> entries = {{u"f", {}, FormFile{u"a b.txt", "text/plain", "/tmp/x"}}};
  EXPECT_EQ(UrlEncodedEntries(entries, Named("utf-8")), "f=a+b.txt");
  EXPECT_EQ(TextPlainEntries(entries, Named("utf-8")), "f=a b.txt\r\n");
}

TEST(FormEntries, TextPlain) {
  const std::vector<FormEntry> entries = {Entry(u"a", u"1 2"), Entry(u"b", u"x\ny"), Entry(u"c", u"\u0416\u00E9")};
  EXPECT_EQ(TextPlainEntries(entries, Named("utf-8")), "a=1 2\r\nb=x\r\ny\r\nc=\xD0\x96\xC3\xA9\r\n");
  // What the encoding cannot hold is "&#N;", written through the encoder.
  EXPECT_EQ(TextPlainEntries(entries, Named("windows-1251")), "a=1 2\r\nb=x\r\ny\r\nc=\xC6&#233;\r\n");
  EXPECT_EQ(TextPlainEntries({}, Named("utf-8")), "");
}

std::string Joined(const MultipartBody& body) {
  std::string out;
  for (const BodyPiece& piece : body.pieces) out += piece.filePath.empty() ? piece.bytes : "<" + piece.filePath + ">";
  return out;
}

TEST(FormEntries, Multipart) {
  const std::vector<FormEntry> entries = {
      Entry(u"a", u"1\n2"),
      Entry(u"q\"\r\n", u"\u0416\u00E9"),
      {u"f", {}, FormFile{u"r\u00E9sum\u00E9 \"1\".txt", "text/plain", "/data/cv.txt"}},
      {u"g", {}, FormFile{u"", "", ""}},
  };
  const MultipartBody body = MultipartEntries(entries, Named("windows-1251"), "XyZ");
  EXPECT_EQ(body.contentType, "multipart/form-data; boundary=XyZ");
  EXPECT_EQ(Joined(body),
            "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n2\r\n"
            "--XyZ\r\nContent-Disposition: form-data; name=\"q%22%0D%0A\"\r\n\r\n\xC6&#233;\r\n"
            "--XyZ\r\nContent-Disposition: form-data; name=\"f\"; filename=\"r&#233;sum&#233; %221%22.txt\"\r\n"
            "Content-Type: text/plain\r\n\r\n</data/cv.txt>\r\n"
            "--XyZ\r\nContent-Disposition: form-data; name=\"g\"; filename=\"\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n\r\n"
            "--XyZ--\r\n");
  // The file's bytes are a piece of their own, read when sent.
  ASSERT_EQ(body.pieces.size(), 3u);
  EXPECT_EQ(body.pieces[1].filePath, "/data/cv.txt");
}

// A header's '"', CR and LF are escaped as bytes, after encoding: an
// ISO-2022-JP character may hold the byte '"' (◆ is 0x22 0x21).
TEST(FormEntries, MultipartHeadersAreEscapedAfterEncoding) {
  const std::vector<FormEntry> entries = {Entry(u"\u25C6", u"v")};
  const MultipartBody body = MultipartEntries(entries, Named("iso-2022-jp"), "B");
  EXPECT_EQ(Joined(body), "--B\r\nContent-Disposition: form-data; name=\"\x1B$B%22!\x1B(B\"\r\n\r\nv\r\n--B--\r\n");
}

TEST(FormEntries, EnctypesAsBrowsersReadThem) {
  EXPECT_EQ(ReadEnctype(std::nullopt), FormEnctype::UrlEncoded);
  EXPECT_EQ(ReadEnctype(Text(u"MULTIPART/Form-Data")), FormEnctype::Multipart);
  EXPECT_EQ(ReadEnctype(Text(u"text/plain")), FormEnctype::TextPlain);
  EXPECT_EQ(ReadEnctype(Text(u"text/plain ")), FormEnctype::UrlEncoded);
  EXPECT_EQ(ReadEnctype(Text(u"application/json")), FormEnctype::UrlEncoded);
  EXPECT_EQ(EnctypeName(FormEnctype::Multipart), "multipart/form-data");
}

TEST(FormEntries, BoundariesAreFreshAndOfTheirShape) {
  const std::string a = NewMultipartBoundary(), b = NewMultipartBoundary();
  EXPECT_NE(a, b);
  ASSERT_EQ(a.size(), 38u);
  EXPECT_EQ(a.rfind("----WebKitFormBoundary", 0), 0u);
}

}  // namespace
}  // namespace pelmet
