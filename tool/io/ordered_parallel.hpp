// Making pieces of work on several threads and using the results in order.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <limits>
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

// Calls make(item) for every item next() gives, until it gives nothing, on
// up to `threads` threads of its own, and use(result) with the results in
// the order of their items on the calling thread while later ones are still
// being made. next() is called in turn, never twice at once, on whichever
// thread takes the next item; it returns an optional. At most `ahead` items
// are taken and being made, waiting or being used at any time, so memory
// stays bounded however many items there are. No more than `mostItems`
// threads are started (the count of items, where it is known). The first
// exception from next, make or use stops the work; it reaches the caller
// once every thread has ended. With fewer than two threads, fewer than two
// items, or no thread to be had, everything runs on the calling thread,
// make and use in turn. So it does for the first `aloneFor` of the work:
// threads are started only for work that lasts longer than it takes to
// start them.
template <class Next, class Make, class Use>
void MakeInOrderFrom(Next&& next, std::size_t mostItems, unsigned threads, std::size_t ahead, Make&& make,
                     Use&& use, std::chrono::nanoseconds aloneFor = {}) {
  using Item = typename std::invoke_result_t<Next&>::value_type;
  using Result = std::invoke_result_t<Make&, Item&&>;
  if (ahead == 0) ahead = 1;

  if (aloneFor.count() > 0) {
    const auto start = std::chrono::steady_clock::now();
    do {
      std::optional<Item> item = next();
      if (!item) return;
      use(make(std::move(*item)));
      if (mostItems != std::numeric_limits<std::size_t>::max()) --mostItems;
    } while (std::chrono::steady_clock::now() - start < aloneFor);
  }

  // The first two items say whether threads are worth starting.
  std::optional<Item> first = next();
  if (!first) return;
  std::optional<Item> second = next();
  if (!second || threads < 2 || mostItems < 2) {
    use(make(std::move(*first)));
    if (!second) return;
    use(make(std::move(*second)));
    while (std::optional<Item> item = next()) use(make(std::move(*item)));
    return;
  }
  std::optional<Item> taken[2] = {std::move(first), std::move(second)};

  std::mutex taking;  // held while an item is taken: next() runs on one thread at a time, in order
  std::mutex mutex;   // guards everything below
  std::condition_variable changed;
  std::vector<std::optional<Result>> ready(ahead);  // result i waits in slot i % ahead
  std::size_t nextToMake = 0, nextToUse = 0;
  std::size_t count = std::numeric_limits<std::size_t>::max();  // known once next() gives nothing
  std::exception_ptr failure;
  bool stopping = false;
  auto fail = [&] {
    const std::lock_guard lock(mutex);
    if (!failure) failure = std::current_exception();
    stopping = true;
  };

  auto work = [&] {
    for (;;) {
      std::unique_lock take(taking);
      std::size_t i;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stopping || nextToMake == count || nextToMake < nextToUse + ahead; });
        if (stopping || nextToMake == count) return;
        i = nextToMake;
      }
      std::optional<Item> item;
      try {
        item = i < 2 ? std::move(taken[i]) : next();
      } catch (...) {
        fail();
        changed.notify_all();
        return;
      }
      {
        const std::lock_guard lock(mutex);
        if (item) {
          nextToMake = i + 1;
        } else {
          count = i;
        }
      }
      take.unlock();
      if (!item) {
        changed.notify_all();
        return;
      }
      try {
        Result result = make(std::move(*item));
        const std::lock_guard lock(mutex);
        ready[i % ahead] = std::move(result);
      } catch (...) {
        fail();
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
  try {
    for (std::size_t t = 0; t < std::min<std::size_t>(threads, mostItems); ++t) workers.emplace_back(work);
  } catch (const std::system_error&) {
    // As many threads as the system gives; with none, the loop below makes everything.
  }
  if (workers.empty()) {
    for (std::optional<Item>& item : taken) use(make(std::move(*item)));
    while (std::optional<Item> item = next()) use(make(std::move(*item)));
    return;
  }

  for (std::size_t i = 0;; ++i) {
    std::optional<Result> result;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return failure || ready[i % ahead] || count == i; });
      if (failure) std::rethrow_exception(failure);
      if (!ready[i % ahead]) return;  // every item was used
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

// MakeInOrderFrom over the numbers 0 to count - 1: make(i) and use(result)
// in order of i.
template <class Make, class Use>
void MakeInOrder(std::size_t count, unsigned threads, std::size_t ahead, Make&& make, Use&& use) {
  std::size_t taken = 0;
  MakeInOrderFrom([&]() -> std::optional<std::size_t> {
    if (taken == count) return std::nullopt;
    return taken++;
  }, count, threads, ahead, make, use);
}

}  // namespace pelmet::tool
