// The body of a request as the tool sends it (tool/http/body_stream.hpp):
// bytes and files read a buffer at a time, read again from any point, and
// a file that changed after it was measured stopped with the reason, never
// sent short or long.
#include "http/body_stream.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using pelmet::BodyPiece;
using pelmet::tool::BodyStream;
using pelmet::tool::UploadError;

std::string TempFile(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + "pelmet_body_" + std::to_string(getpid()) + '_' + name;
  std::filesystem::remove_all(path);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// The rest of the body, read `room` bytes at a time.
std::string ReadAll(BodyStream& stream, std::size_t room) {
  std::string body;
  std::vector<char> buffer(room);
  while (const std::size_t got = stream.Read(buffer.data(), room)) {
    EXPECT_LE(got, room);
    body.append(buffer.data(), got);
  }
  return body;
}

class BodyStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first = std::string("one\0\r\n", 6) + std::string(5000, 'x');
    second = std::string(70'000, '\0') + "end";
    pieces = {{"head\r\n", {}}, {{}, TempFile("first", first)}, {{}, TempFile("empty", "")},
              {"", {}},         {"--mid--", {}},                 {{}, TempFile("second", second)},
              {"tail", {}}};
    whole = "head\r\n" + first + "--mid--" + second + "tail";
  }
  std::string first, second, whole;
  std::vector<BodyPiece> pieces;
};

TEST_F(BodyStreamTest, ReadsThePiecesInOrderInAnyBuffer) {
  for (const std::size_t room : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{1} << 20}) {
    SCOPED_TRACE(room);
    BodyStream stream(pieces);
    EXPECT_EQ(stream.Size(), whole.size());
    const std::string got = ReadAll(stream, room);
    EXPECT_TRUE(got == whole) << got.size() << " bytes of " << whole.size();
    char more[4];
    EXPECT_EQ(stream.Read(more, sizeof more), 0u);  // and stays at its end
  }
}

// From any point, the rest of the body: what libcurl asks when it sends a
// request again (from 0), or goes on after an interruption.
TEST_F(BodyStreamTest, ReadsAgainFromAnyPoint) {
  BodyStream stream(pieces);
  ReadAll(stream, 3000);
  for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{6}, std::uint64_t{7},
                                     std::uint64_t{6 + first.size()}, std::uint64_t{6 + first.size() + 3},
                                     std::uint64_t{whole.size() - 4}, std::uint64_t{whole.size()}}) {
    SCOPED_TRACE(offset);
    ASSERT_TRUE(stream.Seek(offset));
    EXPECT_TRUE(ReadAll(stream, 1000) == whole.substr(offset));
  }
  EXPECT_FALSE(stream.Seek(whole.size() + 1));
  ASSERT_TRUE(stream.Seek(2));
  EXPECT_TRUE(ReadAll(stream, 64) == whole.substr(2));
}

TEST(BodyStream, AFileThatCannotBeHadIsRefusedWhenMeasured) {
  const std::string directory = ::testing::TempDir() + "pelmet_body_directory_" + std::to_string(getpid());
  std::filesystem::create_directories(directory);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {"/no/such/file", "No such file or directory"},
      {directory, "Is a directory"},
      {"/dev/null", "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::vector<BodyPiece> pieces = {{"a", {}}, {{}, c.path}};
    try {
      BodyStream stream(pieces);
      ADD_FAILURE() << "measured";
    } catch (const UploadError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.path), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
  }
  std::filesystem::remove_all(directory);
}

// A file that changes between its measuring and its sending, before it is
// opened or while it is read: an error naming it and why, however the
// reading is split, never fewer or more bytes than measured.
TEST(BodyStream, AFileChangedAfterItWasMeasuredStopsTheBody) {
  const struct {
    const char* what;
    std::size_t readBefore;  // bytes read before the change
    std::function<void(const std::string&)> change;
    const char* reason;
  } cases[] = {
      {"removed", 0, [](const std::string& path) { std::filesystem::remove(path); }, "No such file or directory"},
      {"made a directory", 0,
       [](const std::string& path) {
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       },
       "Is a directory"},
      {"shorter", 0, [](const std::string& path) { std::filesystem::resize_file(path, 10); }, "changed while it was sent"},
      {"longer", 0, [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; }, "changed while it was sent"},
      {"shorter while read", 1000, [](const std::string& path) { std::filesystem::resize_file(path, 1500); },
       "changed while it was sent"},
      {"longer while read", 1000, [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; },
       "changed while it was sent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = TempFile("changing", std::string(3000, 'y'));
    const std::vector<BodyPiece> pieces = {{"head", {}}, {{}, path}, {"tail", {}}};
    BodyStream stream(pieces);
    ASSERT_EQ(stream.Size(), 3008u);
    std::string got;
    char buffer[500];
    while (got.size() < c.readBefore) got.append(buffer, stream.Read(buffer, sizeof buffer));
    c.change(path);
    try {
      while (const std::size_t n = stream.Read(buffer, sizeof buffer)) got.append(buffer, n);
      ADD_FAILURE() << "sent " << got.size() << " bytes";
    } catch (const UploadError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(path), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    EXPECT_LE(got.size(), 3004u);  // the tail never follows a changed file
    std::filesystem::remove_all(path);
  }
}

// An empty file is measured too: gone or grown, it stops the body.
TEST(BodyStream, AnEmptyFileIsHeldToItsSizeToo) {
  for (const bool removed : {true, false}) {
    SCOPED_TRACE(removed ? "removed" : "grown");
    const std::string path = TempFile("empty_changing", "");
    const std::vector<BodyPiece> pieces = {{"a", {}}, {{}, path}, {"b", {}}};
    BodyStream stream(pieces);
    ASSERT_EQ(stream.Size(), 2u);
    if (removed)
      std::filesystem::remove(path);
    else
      std::ofstream(path, std::ios::app) << "x";
    char buffer[16];
    std::string got;
    EXPECT_THROW(
        while (const std::size_t n = stream.Read(buffer, sizeof buffer)) got.append(buffer, n), UploadError);
    EXPECT_EQ(got, "a");
    std::filesystem::remove_all(path);
  }
}

}  // namespace
