// Making pieces of work on several threads and using the results in order.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace pelmet::tool {

// How many threads can run at once for this process: the processors it may
// run on where the system says (a process can be pinned to fewer than the
// machine has), else the machine's count.
inline unsigned UsableProcessors() noexcept {
#if defined(__linux__) && defined(CPU_COUNT)
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

// Calls make(i) for every i in [0, count) on up to `threads` threads of its
// own, and use(result) with the results in order of i on the calling thread
// while later ones are still being made. At most `ahead` results are being
// made, waiting or being used at any time, so memory stays bounded whatever
// `count` is. The first exception from make or use stops the work; it
// reaches the caller once every thread has ended. With fewer than two
// threads (or none to be had) everything runs on the calling thread, make
// and use in turn.
template <class Make, class Use>
void MakeInOrder(std::size_t count, unsigned threads, std::size_t ahead, Make&& make, Use&& use) {
  using Result = std::invoke_result_t<Make&, std::size_t>;
  if (ahead == 0) ahead = 1;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::optional<Result>> ready(ahead);  // result i waits in slot i % ahead
  std::size_t nextToMake = 0, nextToUse = 0;
  std::exception_ptr failure;
  bool stopping = false;

  auto work = [&] {
    for (;;) {
      std::size_t i;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stopping || nextToMake == count || nextToMake < nextToUse + ahead; });
        if (stopping || nextToMake == count) return;
        i = nextToMake++;
      }
      try {
        Result result = make(i);
        const std::lock_guard lock(mutex);
        ready[i % ahead] = std::move(result);
      } catch (...) {
        const std::lock_guard lock(mutex);
        if (!failure) failure = std::current_exception();
        stopping = true;
      }
      changed.notify_all();
    }
  };

  std::vector<std::jthread> workers;
  // Destroyed before the workers are joined, on every way out.
  struct StopWorkers {
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& stopping;
    ~StopWorkers() {
      {
        const std::lock_guard lock(mutex);
        stopping = true;
      }
      changed.notify_all();
    }
  } stop{mutex, changed, stopping};
  if (threads >= 2 && count >= 2) {
    try {
      // No more threads than there are pieces to make.
      for (std::size_t t = 0; t < std::min<std::size_t>(threads, count); ++t) workers.emplace_back(work);
    } catch (const std::system_error&) {
      // As many threads as the system gives; with none, the loop below makes everything.
    }
  }
  if (workers.empty()) {
    for (std::size_t i = 0; i < count; ++i) use(make(i));
    return;
  }

  for (std::size_t i = 0; i < count; ++i) {
    std::optional<Result> result;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return failure || ready[i % ahead]; });
      if (failure) std::rethrow_exception(failure);
      result = std::move(ready[i % ahead]);
      ready[i % ahead].reset();
    }
    use(std::move(*result));
    {
      const std::lock_guard lock(mutex);
      ++nextToUse;
    }
    changed.notify_all();
  }
}

}  // namespace pelmet::tool
