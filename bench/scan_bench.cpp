// Throughput of the form walk, the element parser and the attribute scanner
// on realistic markup.
#include <benchmark/benchmark.h>

#include "page_builders.hpp"
#include "scan/tag_attributes.hpp"
#include "walk.hpp"

namespace pelmet::bench {
namespace {

void RunWalk(benchmark::State& state, const Text& page) {
  std::size_t controls = 0;
  for (auto _ : state) benchmark::DoNotOptimize(controls = WalkForms(page));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size() * sizeof(char16_t)));
  state.counters["controls"] = static_cast<double>(controls);
}

// About 10 MB of UTF-16 with many forms: 2,000 forms of 20 controls.
void BM_WalkManyForms(benchmark::State& state) {
  static const Text page = RealisticPage(2000, 20, 1500);
  RunWalk(state, page);
}
BENCHMARK(BM_WalkManyForms)->Unit(benchmark::kMillisecond);

// About 10 MB of UTF-16 with few forms: ten forms in long stretches of markup.
void BM_WalkFewForms(benchmark::State& state) {
  static const Text page = RealisticPage(10, 20, 500'000);
  RunWalk(state, page);
}
BENCHMARK(BM_WalkFewForms)->Unit(benchmark::kMillisecond);

// The element parser on one control-dense form.
void BM_ParseDenseForm(benchmark::State& state) {
  const Text page = RealisticPage(1, static_cast<std::size_t>(state.range(0)), 0);
  RunWalk(state, page);
}
BENCHMARK(BM_ParseDenseForm)->Arg(100)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// The attribute scanner on a typical input tag, for each name the parser reads.
void BM_GetTagValue(benchmark::State& state) {
  const Text tag = Widen(
      "<input type=\"text\" id=\"email\" name=\"email\" value=\"someone@example.com\" maxlength=\"80\" "
      "class=\"field wide\" autocomplete=\"email\">");
  for (auto _ : state) {
    for (const char* name : {"NAME", "TYPE", "VALUE", "MAXLENGTH"})
      benchmark::DoNotOptimize(scan::GetTagValue(name, tag));
    benchmark::DoNotOptimize(scan::HasTagFlag("CHECKED", tag));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 5 * tag.size() * sizeof(char16_t)));
}
BENCHMARK(BM_GetTagValue);

}  // namespace
}  // namespace pelmet::bench
