// Prefaulting a large buffer: its memory mapped ahead of its first writes.
#pragma once

#include <cstddef>
#include <thread>

namespace pelmet::tool {

// Maps the memory of [data, data + bytes) writable on a thread of its own
// while the caller goes on, so that the system's zero-filling of fresh
// memory (a large share of reading a big page) runs beside the decoding
// instead of inside it. Only the mapping is asked for: no byte is read or
// written, so the caller may fill the buffer at the same time. Waits for
// the thread when destroyed. Does nothing where the system cannot.
class BackgroundPrefault {
 public:
  BackgroundPrefault(void* data, std::size_t bytes);
  ~BackgroundPrefault();
  BackgroundPrefault(const BackgroundPrefault&) = delete;
  BackgroundPrefault& operator=(const BackgroundPrefault&) = delete;

 private:
  std::thread thread_;
};

}  // namespace pelmet::tool
