// Pages in legacy encodings beside the same text in UTF-8: a single-byte
// page should read at most as slowly as UTF-8 (it is one table lookup a
// byte, on several threads), and each multi-byte decoder is timed on a page
// of its own script (docs/performance.md has the figures).
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "pelmet/charset_labels.hpp"
#include "pelmet/encoders.hpp"
#include "pelmet/encodings/page_decoder.hpp"
#include "utf8.hpp"

namespace pelmet::bench {
namespace {

constexpr std::size_t kPageBytes = std::size_t{10} << 20;

// One paragraph of markup around text in the script of the encoding.
std::u32string Paragraph(std::u32string_view text) {
  return U"<p class=\"note\">" + std::u32string(text) + U": <a href=\"/x?a=1\">" + std::u32string(text.substr(0, 4)) +
         U"</a>.</p>\n";
}

// About kPageBytes of paragraphs, in `encoding`.
std::string Page(std::string_view encoding, std::u32string_view text) {
  const std::u32string paragraph = Paragraph(text);
  std::string one;
  Encoder encoder(*CharsetByLabel(encoding));
  for (const char32_t c : paragraph) encoder.Encode(c, one);
  encoder.Finish(one);
  std::string page;
  page.reserve(kPageBytes + one.size());
  while (page.size() < kPageBytes) page += one;
  return page;
}

constexpr std::u32string_view kCyrillic = U"\u041C\u043E\u0441\u043A\u0432\u0430 \u0438 \u043F\u043E\u0447\u0442\u0430";
constexpr std::u32string_view kJapanese = U"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3068\u30AB\u30BF\u30AB\u30CA";
constexpr std::u32string_view kChinese = U"\u4E2D\u6587\u7684\u7F51\u9875\u548C\u8868\u683C\u63D0\u4EA4";
constexpr std::u32string_view kTraditional = U"\u4E2D\u6587\u7684\u7DB2\u9801\u548C\u8868\u683C\u63D0\u4EA4";
constexpr std::u32string_view kKorean = U"\uD55C\uAD6D\uC5B4 \uC6F9 \uD398\uC774\uC9C0\uC640 \uC591\uC2DD";

void ReadPage(benchmark::State& state, std::string_view encoding, std::u32string_view text) {
  const std::string bytes = Page(encoding, text);
  const Charset& charset = *CharsetByLabel(encoding);
  for (auto _ : state) {
    const Text decoded = encodings::DecodePage(bytes, charset);
    benchmark::DoNotOptimize(decoded.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// UTF-8 as the tool reads a page on its own (the same decoder, on threads).
void BM_ReadSamePageInUtf8(benchmark::State& state) {
  const std::string bytes = Page("utf-8", kCyrillic);
  for (auto _ : state) {
    const Text text = tool::DecodeUtf8(bytes);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadSamePageInUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_CAPTURE(ReadPage, windows-1251, "windows-1251", kCyrillic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ReadPage, shift_jis, "shift_jis", kJapanese)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ReadPage, euc-jp, "euc-jp", kJapanese)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ReadPage, iso-2022-jp, "iso-2022-jp", kJapanese)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ReadPage, gbk, "gbk", kChinese)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ReadPage, gb18030, "gb18030", kChinese)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ReadPage, big5, "big5", kTraditional)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ReadPage, euc-kr, "euc-kr", kKorean)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pelmet::bench
