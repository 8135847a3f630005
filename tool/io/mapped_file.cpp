#include "mapped_file.hpp"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <sys/stat.h>
#define PELMET_MAPS_FILES 1
#endif

namespace pelmet::tool {

MappedFile::MappedFile([[maybe_unused]] std::FILE* file) noexcept {
#if defined(PELMET_MAPS_FILES)
  const int fd = ::fileno(file);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) return;
  const auto size = static_cast<std::size_t>(status.st_size);
  void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapping == MAP_FAILED) return;
  data_ = static_cast<const char*>(mapping);
  size_ = size;
#endif
}

MappedFile::~MappedFile() {
#if defined(PELMET_MAPS_FILES)
  if (data_) ::munmap(const_cast<char*>(data_), size_);
#endif
}

}  // namespace pelmet::tool
