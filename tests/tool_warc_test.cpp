// Web archives (--warc): archives wget makes against a local server of
// pages in many encodings, codings and hostile answers, each record's page
// described as the same page fetched is; and hand-made broken records, each
// skipped with one warning while the run goes on.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_tool.hpp"
#include "support/test_web_server.hpp"

namespace {

using nlohmann::json;
using pelmet::testing_support::RunTool;
using pelmet::testing_support::TestWebServer;
using pelmet::testing_support::ToolResult;
using pelmet::testing_support::WriteTempPage;

// Splits text at each newline with getline: a last line without a newline is still kept, a
// trailing newline adds no empty entry, and empty text gives an empty vector. Any carriage returns
// stay in the lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Reads the file in binary so its bytes come back unchanged. A file that cannot be opened gives an
// empty string, and SetUp relies on this to tell that wget made no archive.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A run's standard output and its standard error apart.
struct WarcRun {
  // The tool's exit status as RunTool reports it; usage errors give 2, an unreadable archive gives
  // 2, and warnings alone leave it 0.
  int status;
  std::vector<json> forms;        // a line of standard output each
  std::vector<std::string> errors;  // a line of standard error each
};

// Runs the tool with standard error sent to a file of its own, so the two streams are read apart.
// Once the run ends, it reads that file's lines and deletes it, then parses standard output line
// by line.
WarcRun RunWarc(const std::string& arguments) {
  // Counts calls within this process; with the process id it makes each error file's name unique,
  // so later runs and parallel test processes never read one another's warnings.
  static int runs = 0;
  const std::string errors = ::testing::TempDir() + "pelmet_warc_errors_" + std::to_string(getpid()) + '_' +
                             std::to_string(++runs);
  // Only standard error is redirected here, so what comes back as out is standard output alone:
  // the JSON lines.
  const ToolResult got = RunTool(arguments, ("2>" + errors).c_str());
  WarcRun run{got.status, {}, Lines(ReadFile(errors))};
  std::remove(errors.c_str());
  // Every line of standard output must be one whole JSON value: json::parse throws on anything
  // else, which fails the test rather than skipping the line. Empty output gives no forms.
  for (const std::string& line : Lines(got.out)) run.forms.push_back(json::parse(line));
  return run;
}

// The target URIs described, each once, in the order of their first form.
std::vector<std::string> Described(const std::vector<json>& forms) {
  // A page's forms come out one after another with one target URI, so comparing only with the last
  // URI kept collapses each page into one entry. A URI that comes back after another is listed
  // again: forms of a, a, b, a give a, b, a. The result therefore also checks the order of
  // records.
  std::vector<std::string> uris;
  for (const json& form : forms) {
    const std::string uri = form.at("warc_target_uri");
    if (uris.empty() || uris.back() != uri) uris.push_back(uri);
  }
  return uris;
}

// A form's line without what the archive adds, for comparing with a fetched page's.
json WithoutRecordFields(json form) {
  // The form is taken by value, so the caller's copy keeps its fields. Erasing a key the object
  // lacks does nothing, so a fetched page's line, with no warc fields, passes through the same
  // way. "page" goes too, since it names the archive in one run and the address in the other.
  for (const char* key : {"page", "warc_target_uri", "warc_date", "warc_record_id", "http_status"}) form.erase(key);
  return form;
}

// --- Archives that wget writes ---

// The paths of tests/warc/archived_site_server.py, in the order wget asks
// for them, and which of them are HTML pages with a form.
const std::vector<std::string> kEncodingPages = {
    "/enc/utf8.html",        "/enc/cp1251.html",      "/enc/koi8r.html",       "/enc/latin2.html",
    "/enc/greek-meta.html",  "/enc/sjis-meta.html",   "/enc/eucjp.html",       "/enc/iso2022jp.html",
    "/enc/gb18030.html",     "/enc/big5-meta.html",   "/enc/euckr.html",       "/enc/utf16le-bom.html",
    "/enc/utf16be-bom.html", "/enc/default.html"};
const std::vector<std::string> kCodingPages = {"/coding/chunked.html", "/coding/gzip.html", "/coding/deflate.html",
                                               "/coding/raw-deflate.html", "/coding/chunked-gzip.html"};
// Answers that are not plain encoded pages: a 404, a body with no type, an image and three hostile
// answers. The tests below expect forms from only three of these six.
const std::vector<std::string> kOtherPaths = {"/status/404.html", "/untyped", "/image.png",
                                              "/hostile/gzip-damaged.html", "/hostile/brotli.html",
                                              "/hostile/unknown-charset.html"};

// Builds the archives once for the whole suite, since each needs a server and two wget runs. The
// tests only read the shared archives and the server's addresses.
class ToolWarcWget : public ::testing::Test {
 protected:
  // Starts the server, writes every path's address to a list, and has wget fetch that list twice:
  // once into a compressed archive and once into a plain one.
  static void SetUpTestSuite() {
    server_ = new TestWebServer("tests/warc/archived_site_server.py");
    // Leaves gzipped_ and plain_ empty. SetUp then fails each test on its first assertion, which
    // is clearer than failing inside the tool.
    if (!server_->Running()) return;
    std::string urls;
    // The list's order is the order wget fetches, so it is the archive's record order, which the
    // expected list in the first test repeats.
    for (const auto* paths : {&kEncodingPages, &kCodingPages, &kOtherPaths})
      for (const std::string& path : *paths) urls += server_->Url(path) + '\n';
    const std::string list = WriteTempPage("warc_urls.txt", urls);
    // Only the listed addresses on 127.0.0.1: no configuration file, proxy,
    // robots or retries; one record a gzip member, and a plain archive.
    for (const auto& [name, extra] : {std::pair<std::string, std::string>{"site", ""},
                                      {"site-plain", " --no-warc-compression"}}) {
      // The process id keeps parallel test processes apart; wget adds the .warc.gz or .warc ending
      // to this base itself, which the next lines repeat.
      const std::string base = ::testing::TempDir() + "pelmet_" + std::to_string(getpid()) + '_' + name;
      // -O /dev/null throws the fetched bodies away; only the archive written alongside is kept.
      const std::string command = "wget --no-config --no-proxy -e robots=off --tries=1 --timeout=20 --quiet"
                                  " --warc-file=" + base + extra + " -O /dev/null -i " + list + " 2>&1";
      // The status is not checked; SetUp checks instead that the compressed archive has any bytes.
      std::system(command.c_str());  // 8: some answers are 4xx, as meant
      (name == "site" ? gzipped_ : plain_) = base + (extra.empty() ? ".warc.gz" : ".warc");
    }
    // The address list is needed only by the two wget runs.
    std::remove(list.c_str());
  }
  // Deletes the server object and removes both archives. server_ is reset so that nothing is left
  // pointing at the deleted server.
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    std::remove(gzipped_.c_str());
    std::remove(plain_.c_str());
  }
  // Runs before each test. It stops the test early if the server never ran or wget wrote nothing,
  // so a missing archive is not reported as wrong output.
  void SetUp() override {
    ASSERT_TRUE(server_->Running());
    ASSERT_FALSE(ReadFile(gzipped_).empty()) << "wget made no archive";
  }

  // Static, so every test of the suite shares the one server and the two archive paths set in
  // SetUpTestSuite.
  static TestWebServer* server_;
  static std::string gzipped_;
  static std::string plain_;
};
// Non-inline static members need these definitions outside the class; they start as null and empty
// until SetUpTestSuite runs.
TestWebServer* ToolWarcWget::server_ = nullptr;
std::string ToolWarcWget::gzipped_;
std::string ToolWarcWget::plain_;

// Every HTML response is described, in the archive's order, each as the
// same page fetched from its address is: the same forms, values and
// requests, their relative actions resolved against the record's URI.
TEST_F(ToolWarcWget, EachPageIsDescribedAsTheSamePageFetched) {
  // No --jsonl is given, yet every line must parse as JSON: with --warc the output is JSON lines
  // either way.
  const WarcRun run = RunWarc("--warc " + gzipped_);
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> expected;
  // The expected list is every encoding page and every coding page, then the three other answers
  // that still give a form. The image, the damaged gzip and the brotli answer give none.
  for (const auto* paths : {&kEncodingPages, &kCodingPages})
    for (const std::string& path : *paths) expected.push_back(server_->Url(path));
  // These three come in their kOtherPaths order, since records keep wget's order.
  for (const char* path : {"/status/404.html", "/untyped", "/hostile/unknown-charset.html"})
    expected.push_back(server_->Url(path));
  // An assertion, because the comparison below, page by page, means nothing if a page is missing
  // or out of order.
  ASSERT_EQ(Described(run.forms), expected);

  std::map<std::string, std::vector<json>> byUri;
  // Groups the stripped forms by target URI. A URI with no forms gets an empty vector from
  // operator[], so a page the archive run left out shows up as a mismatch, not a crash.
  for (const json& form : run.forms) byUri[form["warc_target_uri"]].push_back(WithoutRecordFields(form));
  for (const auto* paths : {&kEncodingPages, &kCodingPages}) {
    for (const std::string& path : *paths) {
      // Fetches the same page live with --jsonl. Its lines have the same form, so once the record
      // fields are stripped they must equal the archive's. Warnings are dropped here.
      const ToolResult fetched = RunTool("--jsonl " + server_->Url(path), "2>/dev/null");
      ASSERT_EQ(fetched.status, 0) << path;
      std::vector<json> forms;
      for (const std::string& line : Lines(fetched.out)) forms.push_back(WithoutRecordFields(json::parse(line)));
      // Comparing the whole vectors checks the number of forms and their order as well as their
      // contents.
      EXPECT_EQ(byUri[server_->Url(path)], forms) << path;
    }
  }
}

// Each line names its archive and its record; a plain archive gives what
// a compressed one does.
TEST_F(ToolWarcWget, EachLineCarriesItsRecordsFields) {
  // The compressed archive is read with an explicit --jsonl and the plain one without it, so
  // matching lines also show that --jsonl changes nothing under --warc.
  const WarcRun gzipped = RunWarc("--warc --jsonl " + gzipped_);
  const WarcRun plain = RunWarc("--warc " + plain_);
  ASSERT_FALSE(gzipped.forms.empty());
  // A urn:uuid id in lowercase hex, in groups of 8, 4, 4, 4 and 12, inside angle brackets, as wget
  // writes it.
  const std::regex recordId("<urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}>");
  // A UTC time to the second with no fraction, matched against the whole value.
  const std::regex date("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z");
  std::set<std::string> ids;
  for (const json& form : gzipped.forms) {
    // "page" is the archive's path as given on the command line, not the record's address.
    EXPECT_EQ(form["page"], gzipped_);
    EXPECT_EQ(form["rules"], "browser");
    EXPECT_TRUE(std::regex_match(form["warc_record_id"].get<std::string>(), recordId)) << form["warc_record_id"];
    EXPECT_TRUE(std::regex_match(form["warc_date"].get<std::string>(), date)) << form["warc_date"];
    // Only the 404 page's record carries a status other than 200; every other page described here
    // answered 200.
    const bool missing = form["warc_target_uri"] == server_->Url("/status/404.html");
    EXPECT_EQ(form["http_status"], missing ? 404 : 200);
    ids.insert(form["warc_record_id"]);
  }
  // One form a page here: a record id each.
  EXPECT_EQ(ids.size(), gzipped.forms.size());
  // Compressed records hold no plain "WARC/1.0" text. Finding it would mean wget wrote plain
  // records, and then this run would not test the gzip path.
  EXPECT_EQ(ReadFile(gzipped_).find("WARC/1.0"), std::string::npos) << "the archive should be compressed";

  // Same count, and below, the same order index by index: the plain archive's records come in the
  // same sequence.
  ASSERT_EQ(plain.forms.size(), gzipped.forms.size());
  for (std::size_t i = 0; i < plain.forms.size(); ++i) {
    EXPECT_EQ(plain.forms[i]["page"], plain_);
    // Ids and dates differ between the two wget runs, so they are stripped. The target URI is
    // compared on its own because it must still match.
    EXPECT_EQ(WithoutRecordFields(plain.forms[i]), WithoutRecordFields(gzipped.forms[i]));
    EXPECT_EQ(plain.forms[i]["warc_target_uri"], gzipped.forms[i]["warc_target_uri"]);
  }
}

// The page's encoding by the order browsers follow, the answer's charset
// (the transport) among them, and its codings undone: the value as read and
// the query's bytes in that encoding.
TEST_F(ToolWarcWget, PagesAreReadInTheirEncodingsThroughTheirCodings) {
  const WarcRun run = RunWarc("--warc " + gzipped_);
  std::map<std::string, json> byPath;
  for (const json& form : run.forms) {
    const std::string uri = form["warc_target_uri"];
    byPath[uri.substr(uri.find('/', std::string("http://").size()))] = form;
  }
  const std::string privet = "\u041f\u0440\u0438\u0432\u0435\u0442";
  // For each page: the value its first control must decode to, and the request URL its form would
  // send, with that value percent-encoded in the encoding the page was read in. One value gives
  // different query bytes on different pages, so the query shows which encoding was chosen.
  const struct {
    const char* path;
    std::string value;
    const char* query;
  } cases[] = {
      {"/enc/cp1251.html", privet, "/enc/sub/act?q=%CF%F0%E8%E2%E5%F2"},  // the answer's charset
      {"/enc/koi8r.html", privet, "/enc/sub/act?q=%F0%D2%C9%D7%C5%D4"},
      {"/enc/latin2.html", "\u017c\u00f3\u0142w", "/enc/sub/act?q=%BF%F3%B3w"},  // a quoted charset
      {"/enc/sjis-meta.html", "\u65e5\u672c\u8a9e", "/enc/sub/act?q=%93%FA%96%7B%8C%EA"},  // the <meta> tag
      {"/enc/iso2022jp.html", "\u65e5\u672c\u8a9e", "/enc/sub/act?q=%1B%24BF%7CK%5C8l%1B%28B"},
      {"/enc/utf16le-bom.html", privet, "/enc/sub/act?q=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82"},  // mark over charset
      {"/coding/chunked.html", privet, "/coding/sub/act?q=%CF%F0%E8%E2%E5%F2"},
      {"/coding/raw-deflate.html", privet, "/coding/sub/act?q=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82"},
      {"/coding/chunked-gzip.html", "\ud55c\uad6d\uc5b4", "/coding/sub/act?q=%C7%D1%B1%B9%BE%EE"},
      {"/untyped", "sniffed", "/sub/act?q=sniffed"},
  };
  for (const auto& c : cases) {
    // Asserted first, because operator[] on a missing path would insert an empty form and give a
    // confusing mismatch.
    ASSERT_TRUE(byPath.contains(c.path)) << c.path;
    const json& form = byPath[c.path];
    EXPECT_EQ(form["controls"][0]["value"], c.value) << c.path;
    EXPECT_EQ(form["request"]["url"], server_->Url(c.query)) << c.path;
  }
}

// Answers that cannot be read give one warning line each and the run goes
// on; a body of another type and a coding nobody reads give no page.
TEST_F(ToolWarcWget, HostileAnswersWarnOnceEach) {
  const WarcRun run = RunWarc("--warc " + gzipped_);
  EXPECT_EQ(run.status, 0);
  // Exactly three warnings, one per unreadable answer; the image and the 404 page give none. An
  // assertion, since the loop below indexes all three.
  ASSERT_EQ(run.errors.size(), 3u) << ::testing::PrintToString(run.errors);
  const std::string prefix = "pelmet: " + gzipped_ + ": record ";
  // Only the first pattern checks the prefix. Its archive path is escaped by putting a backslash
  // before each regex metacharacter ($& is the whole match); the other two start with .* instead.
  const std::regex expected[] = {
      std::regex(std::regex_replace(prefix, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                 "[0-9]+ \\(" + server_->Url("/hostile/gzip-damaged.html") +
                 "\\): its gzip content: damaged compressed data.*; skipped"),
      std::regex(".*record [0-9]+ \\(" + server_->Url("/hostile/brotli.html") +
                 "\\): a content coding not read here: br; skipped"),
      std::regex(".*record [0-9]+ \\(" + server_->Url("/hostile/unknown-charset.html") +
                 "\\): the Content-Type \"text/html; charset=x-no-such-thing\" names no charset known here; "
                 "read as utf-8 \\(from the default\\)"),
  };
  // regex_match must cover the whole line. In the first pattern, .* leaves room for zlib's own
  // wording of the damage.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(std::regex_match(run.errors[i], expected[i])) << run.errors[i];
}

// --- Hand-made records ---

std::string HttpResponse(const std::string& html, const std::string& headers = "Content-Type: text/html\r\n") {
  // Status line, headers, then a blank line. Each header passed in must end with CRLF itself. No
  // Content-Length is set, so the body runs to the end of the block.
  return "HTTP/1.1 200 OK\r\n" + headers + "\r\n" + html;
}

// One form with a relative action and one input named as given, with value "1". Different names
// keep the records' forms apart.
std::string PageOf(const std::string& name) {
  return "<form action=\"go\"><input name=\"" + name + "\" value=\"1\"></form>";
}

// A record whose Content-Length is the block's, or `claimed` when given.
std::string Record(const std::string& uri, const std::string& block, const std::string& type = "response",
                   const std::string& claimed = "") {
  // The record id is built from the URI's last character, so URIs ending in different letters get
  // different ids. `claimed` is taken as text, so it can be a wrong length or no number at all.
  // The two CRLFs after the block end the record.
  return "WARC/1.0\r\nWARC-Type: " + type + "\r\nWARC-Target-URI: " + uri +
         "\r\nWARC-Date: 2026-01-02T03:04:05Z\r\nWARC-Record-ID: <urn:uuid:" + uri.substr(uri.size() - 1) +
         ">\r\nContent-Type: application/http; msgtype=" + type +
         "\r\nContent-Length: " + (claimed.empty() ? std::to_string(block.size()) : claimed) + "\r\n\r\n" + block +
         "\r\n\r\n";
}

// A response record that is well formed throughout, with one form.
std::string Good(const std::string& uri) { return Record(uri, HttpResponse(PageOf("n"))); }

// One gzip member holding `bytes`.
std::string Gzipped(const std::string& bytes) {
  // Zero-initialised, so zlib uses its default allocators. A windowBits of 15 + 16 makes deflate
  // write a gzip header and trailer instead of a zlib wrapper.
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound sizes the output for the worst case, so one deflate call with Z_FINISH ends the
  // stream. The string is then cut to total_out.
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// `member` with its deflate data overwritten in the middle.
std::string Damaged(std::string member) {
  // Keeps the 10-byte gzip header, the first two bytes of deflate data and the last ten bytes,
  // which hold the 8-byte trailer, and overwrites everything between with 0xff. The member still
  // starts as gzip, but its deflate data cannot be inflated.
  for (std::size_t i = 12; i < member.size() - 10; ++i) member[i] = '\xff';
  return member;
}

// A record of about 200 KB that gzip cannot shrink much: a page with a
// comment of letters from a fixed pseudo-random sequence.
std::string LargeRecord(const std::string& uri) {
  // 200000 letters at about log2(26), roughly 4.7 bits each, cannot compress below about 117 KB,
  // so the record's gzip member stays large.
  std::string letters(200000, ' ');
  std::uint32_t state = 12345;
  for (char& letter : letters) {
    // A fixed multiply-add step on a 32-bit state that wraps on overflow; the fixed seed makes the
    // same letters on every run.
    state = state * 1103515245u + 12345u;
    // Uses the state's upper bits (>> 16), taken modulo 26, to pick a letter from 'a' to 'z'.
    letter = static_cast<char>('a' + (state >> 16) % 26);
  }
  return Record(uri, HttpResponse(PageOf("n") + "<!--" + letters + "-->"));
}

// One hand-made archive: its bytes, the target URIs that must be described in order, and the
// warnings expected in order.
struct BrokenCase {
  const char* name;
  std::string archive;
  std::vector<std::string> described;  // target URIs
  std::vector<std::string> warnings;   // regular expressions, after "pelmet: ARCHIVE: "
};

// Warnings never change the status, which stays 0 in every case. Each case checks which records
// are described and each warning line.
TEST(ToolWarcRecords, BrokenRecordsAreSkippedWithOneWarningEach) {
  // The last letters a, b and c give the three records different ids through Record.
  const std::string a = "http://a.test/a", b = "http://b.test/b", c = "http://c.test/c";
  // The real block; the wrong Content-Length values below are worked out from its size.
  const std::string pageB = HttpResponse(PageOf("n"));
  const BrokenCase cases[] = {
      {"three good records", Good(a) + Good(b) + Good(c), {a, b, c}, {}},
      {"records of other types are passed over",
       Record("http://x.test/1", "GET / HTTP/1.1\r\n\r\n", "request") +
           Record("http://x.test/2", HttpResponse(PageOf("m")), "metadata") + Good(a) +
           Record("http://x.test/3", HttpResponse(PageOf("r")), "resource"),
       {a},
       {}},
      {"a block cut short by the end", Good(a) + Record(b, pageB, "response", std::to_string(pageB.size() + 100)).substr(0, 300),
       {a},
       {"record 2 \\(http://b.test/b\\): cut short: its block holds [0-9]+ of its [0-9]+ bytes; skipped"}},
      {"a header cut short by the end", Good(a) + Good(b).substr(0, 40), {a},
       {"record 2: cut short in its header; skipped"}},
      {"a Content-Length too small", Record(a, pageB, "response", std::to_string(pageB.size() - 5)) + Good(b), {b},
       {"record 1 \\(http://a.test/a\\): its Content-Length \\([0-9]+\\) does not end where the record does; skipped"}},
      {"a Content-Length too large, into the next record",
       Record(a, pageB, "response", std::to_string(pageB.size() + 30)) + Good(b) + Good(c), {c},
       {"record 1 \\(http://a.test/a\\): its Content-Length \\([0-9]+\\) does not end where the record does; skipped"}},
      {"a Content-Length too large in a member a record: the next member is the next record",
       Gzipped(Record(a, pageB, "response", std::to_string(pageB.size() + 30))) + Gzipped(Good(b)) + Gzipped(Good(c)),
       {b, c},
       {"record 1 \\(http://a.test/a\\): its Content-Length \\([0-9]+\\) runs past the end of its gzip member; "
        "skipped"}},
      {"a Content-Length a little too large in a member a record",
       Gzipped(Record(a, pageB, "response", std::to_string(pageB.size() + 2))) + Gzipped(Good(b)), {b},
       {"record 1 \\(http://a.test/a\\): its Content-Length \\([0-9]+\\) does not end where the record does; skipped"}},
      {"a Content-Length too small in a member a record",
       Gzipped(Record(a, pageB, "response", std::to_string(pageB.size() - 5))) + Gzipped(Good(b)), {b},
       {"record 1 \\(http://a.test/a\\): its Content-Length \\([0-9]+\\) does not end where the record does; skipped"}},
      {"a Content-Length that is no number", Record(a, pageB, "response", "12x") + Good(b), {b},
       {"record 1 \\(http://a.test/a\\): its Content-Length is no number of bytes: \"12x\"; skipped"}},
      {"no Content-Length", "WARC/1.0\r\nWARC-Type: response\r\nWARC-Target-URI: " + a + "\r\n\r\n" + pageB + "\r\n\r\n" +
                                Good(b),
       {b},
       {"record 1 \\(http://a.test/a\\): no Content-Length; skipped"}},
      {"a header line without a colon", "WARC/1.0\r\nWARC-Type response\r\n" + Good(a).substr(10), {},
       {"record 1: a header line without a colon: \"WARC-Type response\"; skipped"}},
      {"bytes before the first record", "garbage\r\n\r\n" + Good(a), {a},
       {"after record 0: no record starts at \"garbage\"; skipped to the next record"}},
      {"a block that is no HTTP response", Record(a, "hello") + Good(b), {b},
       {"record 1 \\(http://a.test/a\\): no HTTP status line; skipped"}},
      {"a chunk size that is no number",
       Record(a, HttpResponse("zz\r\n" + PageOf("n") + "\r\n0\r\n\r\n",
                              "Content-Type: text/html\r\nTransfer-Encoding: chunked\r\n")) + Good(b),
       {b},
       {"record 1 \\(http://a.test/a\\): a chunk size that is no hex number; skipped"}},
      {"a member a record", Gzipped(Good(a)) + Gzipped(Good(b)) + Gzipped(Good(c)), {a, b, c}, {}},
      {"one member for all records", Gzipped(Good(a) + Good(b)), {a, b}, {}},
      {"a damaged member between good ones", Gzipped(Good(a)) + Damaged(Gzipped(Good(b))) + Gzipped(Good(c)), {a, c},
       {"after record 1: gzip member 2 is damaged \\(.+\\); skipped"}},
      {"a member damaged within its record",
       Gzipped(Good(a)) + [&] {
         // A large record, so the byte flipped at the middle lies inside the block after the
         // record's header has been read.
         std::string member = Gzipped(LargeRecord(b));
         member[member.size() / 2] ^= 0x55;  // within the block, past the first buffers inflated
         return member;
       }() + Gzipped(Good(c)),
       {a, c},
       {"record 2 \\(http://b.test/b\\): its gzip member is damaged \\(gzip member 2 is damaged \\(.+\\)\\); skipped"}},
      {"a last member cut short", Gzipped(Good(a)) + Gzipped(Good(b)).substr(0, 60), {a},
       {"after record 1: gzip member 2 is cut short at the end of the file; skipped"}},
      {"a last member cut short within its block", Gzipped(Good(a)) + [&] {
         // Cut at half its length, so the member ends inside the large record's block, not in its
         // header.
         const std::string member = Gzipped(LargeRecord(b));
         return member.substr(0, member.size() / 2);
       }(),
       {a},
       {"record 2 \\(http://b.test/b\\): .*\\(gzip member 2 is cut short at the end of the file\\); skipped"}},
      {"plain bytes end within a line", Good(a) + "WARC/1.0\r\nWARC-Ty", {a},
       {"record 2: cut short in its header; skipped"}},
      {"bytes between members that are no gzip", Gzipped(Good(a)) + "NOTGZIP" + Gzipped(Good(b)), {a, b},
       {"after record 1: 7 bytes after gzip member 1 are no gzip member; skipped"}},
      {"no web archive at all", "just some text\nover lines\n", {},
       {"after record 0: no record starts at \"just some text\"; skipped to the next record"}},
  };
  for (const BrokenCase& c : cases) {
    // Puts the case's name on any failure inside this iteration.
    SCOPED_TRACE(c.name);
    // Named .warc.gz whatever it holds: the bytes say whether it is gzip.
    const std::string archive = WriteTempPage("broken.warc.gz", c.archive);
    const WarcRun run = RunWarc("--warc " + archive);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Described(run.forms), c.described);
    // An assertion, so that indexing the warnings below stays in range.
    ASSERT_EQ(run.errors.size(), c.warnings.size()) << ::testing::PrintToString(run.errors);
    for (std::size_t i = 0; i < c.warnings.size(); ++i) {
      const std::string prefix = "pelmet: " + archive + ": ";
      // The prefix is compared literally, because the temporary path may hold regex
      // metacharacters; only the rest is matched as a regex, over the whole line.
      ASSERT_TRUE(run.errors[i].starts_with(prefix)) << run.errors[i];
      EXPECT_TRUE(std::regex_match(run.errors[i].substr(prefix.size()), std::regex(c.warnings[i]))) << run.errors[i];
    }
    std::remove(archive.c_str());
  }
}

// A record larger than the tool's largest page is passed over unread (a
// sparse file: no 64 MiB written), and the next one is described.
TEST(ToolWarcRecords, AnOversizedRecordIsSkipped) {
  // Makes the file and gets its path; the stream below writes the file again from the start.
  const std::string path = WriteTempPage("oversized.warc", "");
  // 64 MiB is 67108864 bytes, so this is one byte over the limit: the number in the expected
  // warning.
  const std::size_t length = (std::size_t{64} << 20) + 1;
  {
    // Scoped, so the stream is flushed and closed before the tool reads the file.
    std::ofstream out(path, std::ios::binary);
    out << "WARC/1.0\r\nWARC-Type: response\r\nWARC-Target-URI: http://big.test/\r\nContent-Length: " << length
        << "\r\n\r\n";
    // Moves past the block without writing it. The write that follows extends the file, the gap
    // reads back as zeros, and on most file systems it takes no disk space.
    out.seekp(static_cast<std::streamoff>(length), std::ios::cur);
    // The CRLFs that end the oversized record, then one good record that must still be found after
    // the skip.
    out << "\r\n\r\n" << Good("http://after.test/a");
  }
  const WarcRun run = RunWarc("--warc " + path);
  std::remove(path.c_str());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Described(run.forms), std::vector<std::string>{"http://after.test/a"});
  EXPECT_EQ(run.errors, std::vector<std::string>{"pelmet: " + path +
                                                  ": record 1 (http://big.test/): its block of 67108865 bytes is "
                                                  "larger than 64 MiB; skipped"});
}

// Archives read in order; one that cannot be read is an error of status 2
// and the others are described all the same, standard input too.
TEST(ToolWarcRecords, SeveralArchivesAndOneMissing) {
  const std::string first = WriteTempPage("first.warc", Good("http://one.test/1"));
  const std::string second = WriteTempPage("second.warc.gz", Gzipped(Good("http://two.test/2")));
  const std::string missing = ::testing::TempDir() + "pelmet_no_such_archive.warc";
  // Three archives in turn: a plain file, a path that does not exist, and standard input fed from
  // a gzip archive. The gzip reading of standard input shows the format is told from the bytes,
  // not the name.
  const WarcRun run = RunWarc("--warc " + first + ' ' + missing + " - < " + second);
  // One unreadable archive makes the whole run status 2, though the archives around it are still
  // described.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(Described(run.forms), (std::vector<std::string>{"http://one.test/1", "http://two.test/2"}));
  EXPECT_EQ(run.errors, std::vector<std::string>{"pelmet: cannot read " + missing + ": No such file or directory"});
  // A record read from standard input names its page "-".
  EXPECT_EQ(run.forms.back()["page"], "-");
  std::remove(first.c_str());
  std::remove(second.c_str());
}

// --quiet leaves the warnings out, and nothing else.
TEST(ToolWarcRecords, QuietLeavesTheWarningsOut) {
  // The first record's block is no HTTP response, so it gives one warning and is skipped; the
  // second gives the form.
  const std::string archive = WriteTempPage("quiet.warc", Record("http://a.test/a", "hello") + Good("http://b.test/b"));
  const WarcRun told = RunWarc("--warc " + archive);
  const WarcRun quiet = RunWarc("--warc --quiet " + archive);
  std::remove(archive.c_str());
  EXPECT_EQ(told.errors.size(), 1u);
  EXPECT_EQ(quiet.errors, std::vector<std::string>{});
  // Identical forms: --quiet changes only standard error.
  EXPECT_EQ(quiet.forms, told.forms);
  EXPECT_EQ(Described(quiet.forms), std::vector<std::string>{"http://b.test/b"});
}

// Each pairing must fail with status 2 and just its one usage line. a.warc is never created, so
// the run must stop before any archive is opened.
TEST(ToolWarcRecords, OptionsThatCannotGoWithWarcAreUsageErrors) {
  const std::string help = "; see pelmet --help\n";
  const std::pair<std::string, std::string> cases[] = {
      {"--warc --json a.warc", "pelmet: --warc writes JSON lines: --jsonl, not --json" + help},
      {"--warc --form 1 a.warc", "pelmet: --warc describes every form of every record and takes no --form" + help},
      {"--warc --base http://x.test/ a.warc",
       "pelmet: --warc describes every form of every record and takes no --base" + help},
      {"--warc", "pelmet: no FILE given: name a page file, or - for standard input" + help},
  };
  for (const auto& [arguments, message] : cases) {
    // No redirection is given; as in the usage tests, out holds the message.
    const ToolResult got = RunTool(arguments);
    EXPECT_EQ(got.status, 2) << arguments;
    EXPECT_EQ(got.out, message) << arguments;
  }
}

}  // namespace
