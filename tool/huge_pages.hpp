// Asking the system to back a large buffer with huge pages.
#pragma once

#include <cstddef>

namespace pelmet::tool {

// A hint, before the buffer is first written: where the system supports it
// (Linux with transparent huge pages on "madvise" or "always"), the whole
// 2 MiB pages inside [data, data + bytes) are then mapped one fault each
// rather than 512. Does nothing elsewhere, and nothing to the contents.
void PreferHugePages(void* data, std::size_t bytes) noexcept;

}  // namespace pelmet::tool
