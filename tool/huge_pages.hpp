// Asking the system to back a large buffer with huge pages.
#pragma once

#include <cstddef>
#include <thread>

namespace pelmet::tool {

// A hint, before the buffer is first written: where the system supports it
// (Linux with transparent huge pages on "madvise" or "always"), the whole
// 2 MiB pages inside [data, data + bytes) are then mapped one fault each
// rather than 512. Does nothing elsewhere, and nothing to the contents.
void PreferHugePages(void* data, std::size_t bytes) noexcept;

// Maps the pages of [data, data + bytes) writable on a thread of its own
// while the caller goes on, so that the system's zero-filling of fresh
// memory (a large share of reading a big page) runs beside the decoding
// instead of inside it. Only the mapping is asked for: no byte is read or
// written, so the caller may fill the buffer at the same time. Waits for
// the thread when destroyed. Does nothing where the system cannot.
class BackgroundPageMapping {
 public:
  BackgroundPageMapping(void* data, std::size_t bytes);
  ~BackgroundPageMapping();
  BackgroundPageMapping(const BackgroundPageMapping&) = delete;
  BackgroundPageMapping& operator=(const BackgroundPageMapping&) = delete;

 private:
  std::thread thread_;
};

}  // namespace pelmet::tool
