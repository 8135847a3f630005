// Throughput of the tool's UTF-8 decoding of page files, in one piece on one
// thread and in pieces on several.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "utf8.hpp"

namespace pelmet::bench {
namespace {

std::string RepeatBytes(std::string_view unit, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += unit;
  return out;
}

// range(0): threads (1 decodes the whole input as one piece).
void RunDecode(benchmark::State& state, const std::string& bytes) {
  const auto threads = static_cast<unsigned>(state.range(0));
  const std::size_t pieceBytes = threads == 1 ? bytes.size() : bytes.size() / threads + 1;
  for (auto _ : state) {
    const Text text = tool::DecodeUtf8InPieces(bytes, pieceBytes, threads);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

constexpr std::size_t kPageBytes = std::size_t{10} << 20;

void BM_DecodeAsciiPage(benchmark::State& state) {
  static const std::string bytes =
      RepeatBytes("<p class=\"note\">Plain markup with <a href=\"/x?a=1&b=2\">links</a> and text.</p>\n", kPageBytes);
  RunDecode(state, bytes);
}
BENCHMARK(BM_DecodeAsciiPage)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeMixedPage(benchmark::State& state) {
  static const std::string bytes = RepeatBytes(
      "<p>caf\xC3\xA9, \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0, \xE6\x97\xA5\xE6\x9C\xAC, \xF0\x9F\x98\x80</p>\n",
      kPageBytes);
  RunDecode(state, bytes);
}
BENCHMARK(BM_DecodeMixedPage)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pelmet::bench
