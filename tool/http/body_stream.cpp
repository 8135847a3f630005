/*
 * Streams a request body made of in-memory byte pieces and files. The constructor measures every
 * piece once; Read hands out the bytes in piece order, opening each file only when its turn comes;
 * Seek repositions reading for a resend. The sizes in sizes_ are the contract: a file is checked
 * against its measured size when it is opened and again when its piece is finished, and any
 * mismatch throws UploadError. FileDescriptor owns the one file open at a time.
 */
#include "http/body_stream.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace pelmet::tool {

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw UploadError("cannot read " + path + " to send it: " + std::strerror(error));
}

[[noreturn]] void Changed(const std::string& path, std::uint64_t measured) {
  throw UploadError(path + " changed while it was sent: it no longer holds the " + std::to_string(measured) +
                    " bytes it held when the request began");
}

// stat follows symbolic links. A directory is reported with the system's EISDIR text, and any
// other file that is not regular is refused, because its st_size is no usable length.
std::uint64_t SizeOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) Fail(path, errno);
  if (S_ISDIR(status.st_mode)) Fail(path, EISDIR);
  // A pipe or a device has no length to announce.
  if (!S_ISREG(status.st_mode)) throw UploadError("cannot send " + path + ": it is not a regular file");
  return static_cast<std::uint64_t>(status.st_size);
}

// The size of an open file, as it is now.
std::uint64_t SizeNow(const FileDescriptor& file, const std::string& path) {
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) Fail(path, errno);
  if (S_ISDIR(status.st_mode)) Fail(path, EISDIR);
  return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace

FileDescriptor::~FileDescriptor() { Close(); }

// The moved-from object is left holding -1, so only one owner ever closes the descriptor.
FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Without this check, a self-move would close the descriptor and leave the object holding -1.
  if (this != &other) {
    Close();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

void FileDescriptor::Close() noexcept {
  // Read only: nothing is lost when close fails.
  if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
}

BodyStream::BodyStream(std::span<const BodyPiece> pieces) : pieces_(pieces) {
  sizes_.reserve(pieces.size());
  for (const BodyPiece& piece : pieces) {
    sizes_.push_back(piece.filePath.empty() ? piece.bytes.size() : SizeOf(piece.filePath));
    size_ += sizes_.back();
  }
}

std::size_t BodyStream::Read(char* into, std::size_t room) {
  // Steps past every piece already read to its end, including zero-length pieces, before any bytes
  // are copied. A file piece is closed only after its size is found unchanged.
  while (piece_ < pieces_.size() && offset_ == sizes_[piece_]) {
    const BodyPiece& done = pieces_[piece_];
    if (!done.filePath.empty()) {
      // An empty file too must still be there, and still be empty.
      if (!file_.IsOpen()) OpenFile(done);
      // Longer now than measured: what was sent is not the file's whole.
      if (SizeNow(file_, done.filePath) != sizes_[piece_]) Changed(done.filePath, sizes_[piece_]);
      file_.Close();
    }
    ++piece_;
    offset_ = 0;
  }
  if (piece_ == pieces_.size() || room == 0) return 0;
  const BodyPiece& piece = pieces_[piece_];
  const std::size_t count = piece.filePath.empty()
                                ? std::min<std::uint64_t>(room, sizes_[piece_] - offset_)
                                : ReadFile(piece, into, room);
  if (piece.filePath.empty()) std::memcpy(into, piece.bytes.data() + offset_, count);
  offset_ += count;
  return count;
}

std::size_t BodyStream::ReadFile(const BodyPiece& piece, char* into, std::size_t room) {
  const std::uint64_t measured = sizes_[piece_];
  if (!file_.IsOpen()) OpenFile(piece);
  const std::size_t wanted = std::min<std::uint64_t>(room, measured - offset_);
  for (;;) {
    // pread takes its position from offset_, so nothing depends on the descriptor's own file
    // offset. An EINTR retries the same read.
    const ssize_t got = ::pread(file_.Get(), into, wanted, static_cast<off_t>(offset_));
    if (got > 0) return static_cast<std::size_t>(got);
    if (got == 0) Changed(piece.filePath, measured);  // shorter than measured
    if (errno != EINTR) Fail(piece.filePath, errno);
  }
}

void BodyStream::OpenFile(const BodyPiece& piece) {
  file_ = FileDescriptor(::open(piece.filePath.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file_.IsOpen()) Fail(piece.filePath, errno);
  if (SizeNow(file_, piece.filePath) != sizes_[piece_]) Changed(piece.filePath, sizes_[piece_]);
}

bool BodyStream::Seek(std::uint64_t offset) noexcept {
  if (offset > size_) return false;
  file_.Close();
  piece_ = 0;
  // Example with pieces of 2, 5 and 1 bytes: Seek(2) steps past the first piece and stands at
  // offset 0 of the second; Seek(7) stands at offset 0 of the third. The offset > 0 test stops the
  // walk once nothing remains, which leaves empty pieces for Read to finish.
  while (piece_ < pieces_.size() && offset >= sizes_[piece_] && offset > 0) {
    offset -= sizes_[piece_];
    ++piece_;
  }
  offset_ = offset;
  return true;
}

}  // namespace pelmet::tool
