// The parsers of addresses, character references, <meta> tags and
// Content-Type values on hostile input, each at doubling sizes: the time
// must grow linearly in the input (bench/doubling reads the ratios).
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "doubling_sizes.hpp"
#include "page_builders.hpp"
#include "pelmet/char_references.hpp"
#include "pelmet/charset_labels.hpp"
#include "pelmet/meta_charset.hpp"
#include "pelmet/uri_reference.hpp"

namespace pelmet::bench {
namespace {

void SetSize(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetComplexityN(state.range(0));
}

// n dot segments resolved against a base a tenth as deep: the first half
// climb out of the base, the rest stay at its root.
void DotSegmentsInOneReference(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const Text base = u"http://example.com/" + Repeat(u"dir/", n / 10) + u"page.html?q=1";
  const Text reference = DotSegments(n) + u"end?x#f";
  Text target = ResolveReference(base, reference);
  if (target != u"http://example.com/end?x#f") state.SkipWithError("the reference resolved to another target");
  for (auto _ : state) {
    target = ResolveReference(base, reference);
    benchmark::DoNotOptimize(target.data());
  }
  SetSize(state, (base.size() + reference.size()) * sizeof(char16_t));
}

// n character references of every kind, decoded as text and as an
// attribute value.
void CharacterReferencesOnOnePage(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const Text page = CharacterReferences(n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeCharacterReferences(page, ReferenceContext::Text).data());
    benchmark::DoNotOptimize(DecodeCharacterReferences(page, ReferenceContext::Attribute).data());
  }
  SetSize(state, 2 * page.size() * sizeof(char16_t));
}

// The prescan over n bytes of <meta> tags that declare nothing. It reads
// the first 1024 bytes only, so its time stays flat: a ratio near 1, not
// 2, per doubling. A prescan that read on would show here.
void MetaPrescanOverMetaTags(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::string page = MetaTags(n);
  if (!PrescanMetaCharset(page).empty()) state.SkipWithError("the page declares an encoding");
  for (auto _ : state) benchmark::DoNotOptimize(PrescanMetaCharset(page));
  state.SetComplexityN(state.range(0));
}

// A Content-Type of n "charset" words without "=" before the one that
// names the encoding, as a server may send.
void CharsetWordsInOneContentType(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::string value = "text/html";
  value.reserve(n * 20 + 32);
  for (std::size_t i = 0; i < n; ++i) value += "; charset ;charset\t\t";
  value += "; charset = \" windows-1251 \"";
  if (!CharsetOfContentType(value)) state.SkipWithError("no encoding found");
  for (auto _ : state) benchmark::DoNotOptimize(CharsetOfContentType(value));
  SetSize(state, value.size());
}

const int kRegistered = [] {
  Doubling(benchmark::RegisterBenchmark("DotSegmentsInOneReference", DotSegmentsInOneReference), 125'000);
  Doubling(benchmark::RegisterBenchmark("CharacterReferencesOnOnePage", CharacterReferencesOnOnePage), 125'000);
  Doubling(benchmark::RegisterBenchmark("MetaPrescanOverMetaTags", MetaPrescanOverMetaTags), 128 << 10);
  Doubling(benchmark::RegisterBenchmark("CharsetWordsInOneContentType", CharsetWordsInOneContentType), 50'000);
  return 0;
}();

}  // namespace
}  // namespace pelmet::bench
