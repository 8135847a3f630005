// What this process holds, read before and after a long loop, and the judgment
// whether the loop has left it grown.
#pragma once

#include <windows.h>

#include <string>

namespace hostile {

struct ProcessMemory {
  SIZE_T privateBytes = 0;
  SIZE_T workingSet = 0;
};

ProcessMemory MemoryNow();

// Prints both figures as a '#' line and checks that neither has grown by
// `margin` bytes or more from `before` to `after`. Where the system reports
// no private bytes, the working set stands for them.
void CheckNotGrown(const std::string& loop, const ProcessMemory& before, const ProcessMemory& after,
                   SIZE_T margin);

}  // namespace hostile
