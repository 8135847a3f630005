// The sizes of a growth family: bench/doubling reads the time of every
// doubling from this program's JSON output.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace pelmet::bench {

// Sizes n, 2n, 4n and 8n, so that every step doubles the input. With
// PELMET_BENCH_SHORT set (bench/doubling --short, in the test command) every
// size is a quarter: a quadratic step still shows, in a fraction of the time.
inline void Doubling(benchmark::internal::Benchmark* family, std::int64_t smallest) {
  if (std::getenv("PELMET_BENCH_SHORT")) smallest = std::max<std::int64_t>(1, smallest / 4);
  for (std::int64_t n = smallest; n <= smallest * 8; n *= 2) family->Arg(n);
  family->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

}  // namespace pelmet::bench
