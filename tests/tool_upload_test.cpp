// File uploads by browser rules (--attach with --submit or --curl) as a
// server receives them: every byte of every file, the parts around them as
// browsers write them, a body sent again after a 307, and the curl command
// that sends the same bytes without the files' contents in it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_tool.hpp"
#include "support/test_web_server.hpp"

namespace {

using nlohmann::json;
using pelmet::testing_support::HeaderOf;
using pelmet::testing_support::RunTool;
using pelmet::testing_support::TestWebServer;
using pelmet::testing_support::ToolResult;
using pelmet::testing_support::WriteTempPage;

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + '\'';
}

// The server records bodies as Latin-1 text: back to their bytes.
std::string BodyBytes(const json& record) {
  const std::string text = record.at("body").get<std::string>();
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      bytes += text[i];
    } else {  // U+0080 to U+00FF: two bytes of UTF-8
      bytes += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
      ++i;
    }
  }
  return bytes;
}

std::string BoundaryOf(const json& record) {
  const std::string type = HeaderOf(record, "content-type");
  const std::string prefix = "multipart/form-data; boundary=";
  return type.rfind(prefix, 0) == 0 ? type.substr(prefix.size()) : std::string();
}

// The body with its boundary written as "BOUNDARY": the same bodies of two
// requests compare equal.
std::string WithoutBoundary(const json& record) {
  std::string body = BodyBytes(record);
  const std::string boundary = BoundaryOf(record);
  if (boundary.empty()) return "(no boundary) " + body;
  for (std::size_t at = 0; (at = body.find(boundary, at)) != std::string::npos;)
    body.replace(at, boundary.size(), "BOUNDARY");
  return body;
}

// Contents no text file has: every byte value, NULs, CR LF and lone CRs
// and LFs, and `size` bytes in all.
std::string BinaryContents(std::size_t size) {
  std::string contents;
  for (std::size_t i = 0; contents.size() < size; ++i) {
    contents += static_cast<char>(i * 7 % 256);
    if (i % 97 == 0) contents += std::string("\0\r\n\r\r\n\n", 7);
  }
  contents.resize(size);
  return contents;
}

std::string FilePart(const std::string& name, const std::string& fileName, const std::string& type,
                     const std::string& contents) {
  return "--BOUNDARY\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + fileName +
         "\"\r\nContent-Type: " + type + "\r\n\r\n" + contents + "\r\n";
}

std::string StringPart(const std::string& name, const std::string& value) {
  return "--BOUNDARY\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

// The exit status of a shell command line.
int ShellStatus(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

class ToolUpload : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Running()); }

  // The records the server made of the run's requests.
  // `in`: the folder the tool runs in, when not the test's own.
  json Sent(const std::string& arguments, const std::string& page, const std::string& in = "") {
    const std::size_t before = server.Records().size();
    const ToolResult result = RunTool("--rules browser --form 1 " + arguments + " --submit --output /dev/null --base " +
                                          server.Url("/p") + ' ' + page,
                                      "2>&1", in.empty() ? "" : "cd " + Quoted(in) + " && ");
    EXPECT_EQ(result.status, 0) << result.out;
    json records = server.Records();
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(before));
    return records;
  }

  TestWebServer server;
};

// Several files, an empty one, a control left without a file, a file name
// with a quote, a newline and a letter beyond ASCII: the body byte for byte,
// its length announced.
TEST_F(ToolUpload, FilesAreReceivedByteForByte) {
  const std::string binary = BinaryContents(300'000);  // several reads of libcurl's buffer
  const std::string blob = WriteTempPage("blob", binary);
  const std::string empty = WriteTempPage("empty.txt", "");
  const std::string named = WriteTempPage("a\"b\n\xc3\xbc.txt", "text\r\n");
  const std::string page = WriteTempPage(
      "upload_many.html",
      "<meta charset=utf-8><form action=/echo method=post enctype=multipart/form-data>"
      "<input name=t value=x><input type=file name=f multiple><input type=file name=g><input type=file name=h></form>");
  const json records =
      Sent("--attach f=" + Quoted(blob) + " --attach f=" + Quoted(named) + " --attach g=" + Quoted(empty), page);
  ASSERT_EQ(records.size(), 1u);
  std::string fileName = BaseName(named);
  fileName.replace(fileName.find('"'), 1, "%22");
  fileName.replace(fileName.find('\n'), 1, "%0A");
  const std::string expected = StringPart("t", "x") + FilePart("f", BaseName(blob), "application/octet-stream", binary) +
                               FilePart("f", fileName, "text/plain", "text\r\n") +
                               FilePart("g", BaseName(empty), "text/plain", "") +
                               FilePart("h", "", "application/octet-stream", "") + "--BOUNDARY--\r\n";
  const std::string got = WithoutBoundary(records[0]);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "the body differs from byte "
                               << std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first - got.begin();
  EXPECT_EQ(HeaderOf(records[0], "content-length"), std::to_string(BodyBytes(records[0]).size()));
  EXPECT_EQ(HeaderOf(records[0], "transfer-encoding"), "");
}

// A 307 sends the POST again to the new address: libcurl rewinds the body,
// and the files are read again from their start.
TEST_F(ToolUpload, ARedirectSendsTheWholeBodyAgain) {
  const std::string binary = BinaryContents(200'000);
  const std::string blob = WriteTempPage("again.bin", binary);
  const std::string page = WriteTempPage(
      "upload_307.html", "<form action=/post307 method=post enctype=multipart/form-data><input type=file name=f></form>");
  const json records = Sent("--attach f=" + Quoted(blob), page);
  ASSERT_EQ(records.size(), 2u);
  const std::string expected = FilePart("f", BaseName(blob), "application/octet-stream", binary) + "--BOUNDARY--\r\n";
  for (const json& record : records) {
    SCOPED_TRACE(record.at("target").get<std::string>());
    EXPECT_EQ(record.at("method"), "POST");
    EXPECT_TRUE(WithoutBoundary(record) == expected);
  }
  EXPECT_EQ(records[0].at("target"), "/post307");
  EXPECT_EQ(records[1].at("target"), "/echo");
  EXPECT_EQ(BoundaryOf(records[0]), BoundaryOf(records[1]));
}

// A 303 after an upload (the usual answer to a form sent) is followed by a
// GET without the body and without the header that described it, as
// browsers follow it.
TEST_F(ToolUpload, TheGetAfterA303CarriesNoBodyNorItsType) {
  const std::string file = WriteTempPage("after303.txt", "contents");
  const std::string page = WriteTempPage(
      "upload_303.html", "<form action=/dologin method=post enctype=multipart/form-data><input type=file name=f></form>");
  const json records = Sent("--attach f=" + Quoted(file), page);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].at("method"), "POST");
  EXPECT_EQ(HeaderOf(records[0], "content-type").rfind("multipart/form-data; boundary=", 0), 0u);
  EXPECT_EQ(records[1].at("method"), "GET");
  EXPECT_EQ(records[1].at("target"), "/welcome");
  EXPECT_EQ(HeaderOf(records[1], "content-type"), "");
  EXPECT_EQ(HeaderOf(records[1], "content-length"), "");
  EXPECT_EQ(records[1].at("body"), "");
  EXPECT_EQ(HeaderOf(records[1], "referer"), HeaderOf(records[0], "referer"));
}

// Redirects an upload cannot follow are refused in the words and with the
// status of any other request's: another scheme, an address that cannot be
// read, a loop.
TEST(ToolUploadRedirects, RefusedAsAnyRedirectIs) {
  const TestWebServer server("tests/dll/hostile_web_server.py");
  ASSERT_TRUE(server.Running());
  const std::string file = WriteTempPage("redirected.txt", "contents");
  const struct {
    const char* action;
    std::string cause;
  } cases[] = {
      {"/redirect-ftp", "redirected to ftp://127.0.0.1/x, which is not an http or https address; not followed"},
      {"/redirect-javascript", "redirected to javascript:alert(1), which is not an http or https address; not followed"},
      {"/redirect-unparsable", "redirected to http://[::1, which cannot be followed"},
      {"/redirect-bad-port", "redirected to http://127.0.0.1:99999/, which cannot be followed"},
      {"/redirect-loop", "gave up after 20 redirects, the last to /redirect-loop (a redirect loop?)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    const std::string page = WriteTempPage(
        "upload_redirected.html", std::string("<form action=") + c.action +
                                      " method=post enctype=multipart/form-data><input type=file name=f></form>");
    const ToolResult result = RunTool("--rules browser --form 1 --attach f=" + Quoted(file) + " --submit --base " +
                                      server.Url("/p") + ' ' + page);
    EXPECT_EQ(result.status, 3) << result.out;
    EXPECT_NE(result.out.find("pelmet: " + server.Url(c.action) + ": " + c.cause), std::string::npos) << result.out;
  }
}

// The curl command, run by sh and by bash, sends the bytes --submit sends:
// a page in windows-1251 (names in bytes beyond ASCII), a value with the
// characters shells and printf read ('"\%$), binary files named with them,
// and the files read by cat, never written into the command, by their
// whole path (one was given relative to the folder the tool ran in). A file
// gone when the command runs leaves the body without its closing boundary.
// Neither sends "Expect: 100-continue", which browsers never send.
TEST_F(ToolUpload, TheCurlCommandSendsWhatSubmitSends) {
  const std::string binary = BinaryContents(1'100'000);  // past libcurl's 1 MiB for "Expect: 100-continue"
  const std::string blob = WriteTempPage("it's $(x) \\%s.bin", binary);
  const std::string marker = "contents-the-command-must-not-hold";
  const std::string text = WriteTempPage("-dash.txt", marker + "\r\n");
  // "имя" and "файл" in windows-1251.
  const std::string page = WriteTempPage(
      "upload_1251.html",
      "<meta charset=windows-1251><form action=/echo method=post enctype=multipart/form-data>"
      "<input name=\xe8\xec\xff value=\"a'b %s \\n $HOME `x` &quot;q&quot;\"><input type=file name=\xf4\xe0\xe9\xeb multiple>"
      "<input type=file name=none></form>");
  const std::string files = " --attach \xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb=" + Quoted(blob) +
                            " --attach \xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb=" + Quoted(BaseName(text));
  const std::string folder = text.substr(0, text.rfind('/'));
  const ToolResult command = RunTool("--rules browser --form 1" + files + " --curl --base " + server.Url("/p") + ' ' + page,
                                     "2>&1", "cd " + Quoted(folder) + " && ");
  ASSERT_EQ(command.status, 0) << command.out;
  EXPECT_EQ(command.out.find(marker), std::string::npos) << command.out;
  EXPECT_NE(command.out.find("--data-binary @-"), std::string::npos) << command.out;
  EXPECT_NE(command.out.find("cat -- "), std::string::npos) << command.out;

  std::vector<std::string> bodies;
  for (const char* shell : {"sh", "bash"}) {
    SCOPED_TRACE(shell);
    const std::size_t before = server.Records().size();
    EXPECT_EQ(ShellStatus("timeout 20 " + std::string(shell) + " -c " + Quoted(command.out) + " >/dev/null"), 0);
    const json records = server.Records();
    ASSERT_EQ(records.size(), before + 1);
    bodies.push_back(WithoutBoundary(records.back()));
    EXPECT_EQ(HeaderOf(records.back(), "expect"), "");
  }
  const json submitted = Sent(files, page, folder);
  ASSERT_EQ(submitted.size(), 1u);
  EXPECT_EQ(HeaderOf(submitted[0], "expect"), "");  // as browsers send a body
  const std::string expected = WithoutBoundary(submitted[0]);
  EXPECT_NE(expected.find("name=\"\xe8\xec\xff\"\r\n\r\na'b %s \\n $HOME `x` \"q\"\r\n"), std::string::npos) << expected;
  EXPECT_NE(expected.find(binary), std::string::npos);
  for (const std::string& body : bodies) EXPECT_TRUE(body == expected) << body.substr(0, 600);

  std::remove(text.c_str());
  ShellStatus("timeout 20 sh -c " + Quoted(command.out) + " >/dev/null 2>&1");
  const std::string cut = WithoutBoundary(server.Records().back());
  EXPECT_EQ(cut.size(), expected.find(marker)) << cut.substr(0, 600);
  EXPECT_TRUE(expected.starts_with(cut));
}

// A file that cannot be read is an error naming it, with the system's
// reason and status 2, and no whole body reaches the server: one gone
// before the form is filled, and one the system refuses to open when its
// turn to be sent comes (a write-only file; root may read any other).
TEST_F(ToolUpload, AFileThatCannotBeReadIsAnError) {
  std::string unreadable = WriteTempPage("unreadable.txt", "secret");
  if (geteuid() == 0) {
    unreadable = "/sys/bus/pci/rescan";
    if (access(unreadable.c_str(), F_OK) != 0) GTEST_SKIP() << "no write-only file to read as root";
  } else {
    chmod(unreadable.c_str(), 0);
  }
  const std::string page = WriteTempPage(
      "upload_unreadable.html", "<form action=/echo method=post enctype=multipart/form-data><input type=file name=f></form>");
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {"/no/such/file", "--attach \"f=/no/such/file\": no such file"},
      {unreadable, "cannot read " + unreadable + " to send it: Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::size_t before = server.Records().size();
    const ToolResult result = RunTool("--rules browser --form 1 --attach f=" + Quoted(c.file) +
                                      " --submit --base " + server.Url("/p") + ' ' + page);
    EXPECT_EQ(result.status, 2) << result.out;
    EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
    const json records = server.Records();
    for (std::size_t i = before; i < records.size(); ++i) {
      const std::string body = BodyBytes(records[i]);
      EXPECT_FALSE(body.ends_with("--\r\n")) << body;
    }
  }
}

}  // namespace
