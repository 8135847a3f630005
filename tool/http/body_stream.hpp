// A request's body as it is sent: its bytes, and the files whose contents
// go between them, read a buffer at a time while the request goes out, so
// that an upload of any size takes no more memory than a small one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "pelmet/form_entries.hpp"

namespace pelmet::tool {

// A file of the body cannot be sent as it was measured: it cannot be
// opened or read, or it changed size. The message names the file and the
// system's reason in one line.
class UploadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An open file, closed when its owner goes.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int descriptor) noexcept : descriptor_(descriptor) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const noexcept { return descriptor_; }
  bool IsOpen() const noexcept { return descriptor_ >= 0; }
  void Close() noexcept;

 private:
  int descriptor_ = -1;
};

class BodyStream {
 public:
  // Measures the body: each file's size as it is now. Throws UploadError
  // when a file cannot be had. The pieces must outlive the stream.
  explicit BodyStream(std::span<const BodyPiece> pieces);

  // The body's length in bytes, the request's Content-Length.
  std::uint64_t Size() const noexcept { return size_; }

  // Up to `room` bytes of the body from where reading stands; fewer only at
  // the end of a piece, none at the end of the body. A file is opened when
  // its turn comes and closed after it. Throws UploadError when a file no
  // longer holds the bytes measured (gone, unreadable, shorter or longer):
  // the body sent must be the one its length announced.
  std::size_t Read(char* into, std::size_t room);

  // Reading goes on from `offset` bytes into the body (0: from the start,
  // as when a redirect or an authentication makes the request go again).
  // False, with nothing changed, for an offset past the end.
  bool Seek(std::uint64_t offset) noexcept;

 private:
  // The piece being read, a file: opened, and held to its measured size.
  void OpenFile(const BodyPiece& piece);
  std::size_t ReadFile(const BodyPiece& piece, char* into, std::size_t room);

  std::span<const BodyPiece> pieces_;
  std::vector<std::uint64_t> sizes_;  // each piece's, files as measured
  std::uint64_t size_ = 0;
  std::size_t piece_ = 0;       // the piece being read
  std::uint64_t offset_ = 0;    // within it
  FileDescriptor file_;         // its file, while it is read
};

}  // namespace pelmet::tool
