// The bytes of an open file, mapped into memory where the system can.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace pelmet::tool {

// Maps the whole of a regular file read-only (on POSIX systems), which
// costs neither a copy nor zeroed pages. Holds nothing when the file is
// not a regular file with bytes in it, or cannot be mapped: the caller
// then reads it. The file must not shrink while it is mapped.
class MappedFile {
 public:
  explicit MappedFile(std::FILE* file) noexcept;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool IsMapped() const noexcept { return data_ != nullptr; }
  std::string_view Bytes() const noexcept { return {data_, size_}; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace pelmet::tool
