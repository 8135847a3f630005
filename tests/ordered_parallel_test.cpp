// Work made on several threads and used in order.
#include "ordered_parallel.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace pelmet::tool {
namespace {

// Later pieces often finish first: piece i takes longer the smaller i % 7 is.
void Stagger(std::size_t i) { std::this_thread::sleep_for(std::chrono::microseconds(50 * (7 - i % 7))); }

TEST(OrderedParallelTest, UsesEveryResultOnceInOrder) {
  for (const unsigned threads : {0u, 1u, 2u, 8u}) {
    SCOPED_TRACE(threads);
    std::vector<std::string> used;
    MakeInOrder(
        500, threads, 4,
        [](std::size_t i) {
          Stagger(i);
          return std::to_string(i);
        },
        [&](std::string result) { used.push_back(std::move(result)); });
    ASSERT_EQ(used.size(), 500u);
    for (std::size_t i = 0; i < used.size(); ++i) ASSERT_EQ(used[i], std::to_string(i));
  }
}

TEST(OrderedParallelTest, NeverHoldsMoreThanAheadResults) {
  constexpr std::size_t kAhead = 3;
  std::atomic<std::size_t> made{0}, used{0}, mostHeld{0};
  MakeInOrder(
      300, 8, kAhead,
      [&](std::size_t i) {
        const std::size_t held = ++made - used;  // made or being made, not yet used
        for (std::size_t seen = mostHeld; held > seen && !mostHeld.compare_exchange_weak(seen, held);) {
        }
        Stagger(i);
        return i;
      },
      [&](std::size_t) { ++used; });
  EXPECT_EQ(used, 300u);
  EXPECT_LE(mostHeld, kAhead);
}

// With two threads or more, the next piece is made while one is still
// being made: piece 0 is not finished until piece 1 has begun. Made one
// after the other, piece 0 would wait for ever; the bounded wait only keeps
// such a fault from hanging the test, it measures nothing.
TEST(OrderedParallelTest, MakesPiecesSideBySide) {
  for (const unsigned threads : {2u, 8u}) {
    SCOPED_TRACE(threads);
    std::mutex mutex;
    std::condition_variable begun;
    bool secondBegun = false;
    bool firstSawSecond = false;
    std::vector<std::size_t> used;
    MakeInOrder(
        4, threads, 4,
        [&](std::size_t i) {
          std::unique_lock lock(mutex);
          if (i == 1) {
            secondBegun = true;
            begun.notify_all();
          } else if (i == 0) {
            firstSawSecond = begun.wait_for(lock, std::chrono::minutes(1), [&] { return secondBegun; });
          }
          return i;
        },
        [&](std::size_t i) { used.push_back(i); });
    EXPECT_TRUE(firstSawSecond);
    EXPECT_EQ(used, (std::vector<std::size_t>{0, 1, 2, 3}));
  }
}

TEST(OrderedParallelTest, FirstFailureReachesTheCallerAndStopsTheWork) {
  std::atomic<std::size_t> made{0};
  std::vector<std::size_t> used;
  EXPECT_THROW(MakeInOrder(
                   10000, 4, 8,
                   [&](std::size_t i) {
                     if (i == 50) throw std::runtime_error("make failed");
                     ++made;
                     return i;
                   },
                   [&](std::size_t i) { used.push_back(i); }),
               std::runtime_error);
  EXPECT_LE(used.size(), 50u);
  for (std::size_t i = 0; i < used.size(); ++i) EXPECT_EQ(used[i], i);
  EXPECT_LT(made, 50u + 8u);  // nothing made far beyond the failure

  made = 0;
  EXPECT_THROW(MakeInOrder(
                   10000, 4, 8,
                   [&](std::size_t i) {
                     ++made;
                     return i;
                   },
                   [&](std::size_t i) {
                     if (i == 20) throw std::logic_error("use failed");
                   }),
               std::logic_error);
  EXPECT_LE(made, 21u + 8u);
}

// Items from a source of unknown length: taken one at a time, in order, and
// a failure of the source reaches the caller.
TEST(OrderedParallelTest, TakesItemsFromASourceInTurn) {
  for (const unsigned threads : {1u, 2u, 8u}) {
    SCOPED_TRACE(threads);
    std::atomic<bool> inNext{false};
    std::atomic<bool> overlapped{false};
    std::size_t given = 0;
    std::vector<std::string> used;
    MakeInOrderFrom(
        [&]() -> std::optional<std::size_t> {
          if (inNext.exchange(true)) overlapped = true;
          std::this_thread::sleep_for(std::chrono::microseconds(given % 3 * 20));
          std::optional<std::size_t> item;
          if (given < 400) item = given++;
          inNext = false;
          return item;
        },
        std::numeric_limits<std::size_t>::max(), threads, 5,
        [](std::size_t i) {
          Stagger(i);
          return std::to_string(i);
        },
        [&](std::string result) { used.push_back(std::move(result)); });
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(used.size(), 400u);
    for (std::size_t i = 0; i < used.size(); ++i) ASSERT_EQ(used[i], std::to_string(i));
  }

  // Items made on the calling thread first, for a while, then on threads.
  for (const auto aloneFor : {std::chrono::microseconds(1), std::chrono::microseconds(2000)}) {
    std::size_t given = 0;
    std::vector<std::size_t> used;
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> elsewhere{false};
    MakeInOrderFrom([&]() -> std::optional<std::size_t> { return given < 300 ? std::optional(given++) : std::nullopt; },
                    300, 4, 6,
                    [&](std::size_t i) {
                      if (std::this_thread::get_id() != caller) elsewhere = true;
                      Stagger(i);
                      return i;
                    },
                    [&](std::size_t i) { used.push_back(i); }, aloneFor);
    ASSERT_EQ(used.size(), 300u);
    for (std::size_t i = 0; i < used.size(); ++i) ASSERT_EQ(used[i], i);
    EXPECT_TRUE(elsewhere);  // 300 staggered items last far longer than 2 ms
  }

  for (const std::size_t failAt : {0u, 1u, 2u, 37u}) {
    SCOPED_TRACE(failAt);
    std::size_t given = 0;
    std::vector<std::size_t> used;
    EXPECT_THROW(MakeInOrderFrom(
                     [&]() -> std::optional<std::size_t> {
                       if (given == failAt) throw std::runtime_error("the list cannot be read");
                       return given++;
                     },
                     std::numeric_limits<std::size_t>::max(), 4, 8, [](std::size_t i) { return i; },
                     [&](std::size_t i) { used.push_back(i); }),
                 std::runtime_error);
    EXPECT_LE(used.size(), failAt);
    for (std::size_t i = 0; i < used.size(); ++i) EXPECT_EQ(used[i], i);
  }
}

TEST(OrderedParallelTest, NothingToMakeUsesNothing) {
  bool called = false;
  MakeInOrder(0, 8, 4, [&](std::size_t) { return called = true; }, [&](bool) { called = true; });
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace pelmet::tool
