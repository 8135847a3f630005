// Throughput of the query builder and the URL encoder.
#include <benchmark/benchmark.h>

#include "page_builders.hpp"
#include "pelmet/pelmet.hpp"
#include "submit/url_encoder.hpp"

namespace pelmet::bench {
namespace {

// Query of one large form, built afresh on every read as clients see it.
void BM_QueryOfLargeForm(benchmark::State& state) {
  const Text page = RealisticPage(1, static_cast<std::size_t>(state.range(0)), 0);
  auto form = MakeRef<HTMLForm>();
  form->FindHTMLForm(page);
  std::size_t length = 0;
  for (auto _ : state) {
    const Text query = form->Query();
    length = query.size();
    benchmark::DoNotOptimize(query.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length * sizeof(char16_t)));
  state.counters["query_units"] = static_cast<double>(length);
}
BENCHMARK(BM_QueryOfLargeForm)->Arg(100)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void RunEncode(benchmark::State& state, const Text& text, const CodePage& codePage) {
  Text out;
  for (auto _ : state) {
    out.clear();
    submit::AppendUrlEncoded(text, codePage, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * sizeof(char16_t)));
}

void BM_UrlEncodeAscii(benchmark::State& state) {
  static const Text text = Repeat(u"Some plain words, a few marks (like these) & an ampersand; ", 1000);
  RunEncode(state, text, Utf8());
}
BENCHMARK(BM_UrlEncodeAscii);

void BM_UrlEncodeNonAsciiUtf8(benchmark::State& state) {
  static const Text text = Repeat(u"Gr\u00f6\u00dfe Stra\u00dfe \u65e5\u672c \u0395\u03bb\u03bb\u03ac\u03b4\u03b1 \U0001F600 ", 1000);
  RunEncode(state, text, Utf8());
}
BENCHMARK(BM_UrlEncodeNonAsciiUtf8);

void BM_UrlEncodeNonAscii1252(benchmark::State& state) {
  static const Text text = Repeat(u"Gr\u00f6\u00dfe Stra\u00dfe caf\u00e9 cr\u00e8me \u20ac \u65e5\u672c ", 1000);
  RunEncode(state, text, Windows1252());
}
BENCHMARK(BM_UrlEncodeNonAscii1252);

}  // namespace
}  // namespace pelmet::bench
