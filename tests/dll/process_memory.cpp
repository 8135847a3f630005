/*
 * Reads this process's private bytes and working set through GetProcessMemoryInfo, and compares
 * two such readings taken around a loop. MemoryNow is called once before and once after;
 * CheckNotGrown prints both pairs, then checks each figure's growth against the margin and counts
 * any shrinkage as no growth.
 */
#include "process_memory.hpp"

#include <psapi.h>

#include <cstdio>

#include "hostile_support.hpp"

namespace hostile {

ProcessMemory MemoryNow() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  // The extended structure goes in through the base pointer type; its cb and the size passed tell
  // the call which layout it is filling.
  GetProcessMemoryInfo(GetCurrentProcess(),
                       reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  return {counters.PrivateUsage, counters.WorkingSetSize};
}

void CheckNotGrown(const std::string& loop, const ProcessMemory& before, const ProcessMemory& after,
                   SIZE_T margin) {
  // Clamps a drop to zero: SIZE_T is unsigned, so 100 - 300 would otherwise wrap to a huge figure
  // and fail the check.
  const auto grown = [](SIZE_T from, SIZE_T to) { return to > from ? to - from : 0; };
  std::printf("# %s: private bytes %s -> %s, working set %s -> %s\n", loop.c_str(),
              std::to_string(before.privateBytes).c_str(), std::to_string(after.privateBytes).c_str(),
              std::to_string(before.workingSet).c_str(), std::to_string(after.workingSet).c_str());
  Check(loop + ": memory was measured", before.workingSet > 0 && after.workingSet > 0);
  if (before.privateBytes == 0 && after.privateBytes == 0) {
    std::printf("# private bytes are not reported here; the working set stands for them\n");
  } else {
    Check(loop + ": private bytes have not grown",
          grown(before.privateBytes, after.privateBytes) < margin,
          std::to_string(grown(before.privateBytes, after.privateBytes)) + " bytes more");
  }
  Check(loop + ": working set has not grown", grown(before.workingSet, after.workingSet) < margin,
        std::to_string(grown(before.workingSet, after.workingSet)) + " bytes more");
}

}  // namespace hostile
