#include "memory_prefault.hpp"

#include <cstdint>
#include <system_error>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace pelmet::tool {

BackgroundPrefault::BackgroundPrefault([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  // Below a few megabytes the thread would cost more than it saves.
  constexpr std::size_t kWorthIt = std::size_t{8} << 20;
  if (bytes < kWorthIt) return;
  const auto start = reinterpret_cast<std::uintptr_t>(data) & ~std::uintptr_t{4095};  // madvise wants page starts
  const std::size_t length = reinterpret_cast<std::uintptr_t>(data) + bytes - start;
  try {
    // A kernel without MADV_POPULATE_WRITE refuses it, and nothing changes.
    thread_ = std::thread([start, length] { madvise(reinterpret_cast<void*>(start), length, MADV_POPULATE_WRITE); });
  } catch (const std::system_error&) {
    // No thread to be had: the pages are mapped as they are first written.
  }
#endif
}

BackgroundPrefault::~BackgroundPrefault() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace pelmet::tool
