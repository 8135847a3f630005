// A page in a single-byte encoding beside the same page in UTF-8: reading
// it in its encoding should take at most twice the UTF-8 time.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "pelmet/encodings/page_decoder.hpp"
#include "utf8.hpp"

namespace pelmet::bench {
namespace {

// One Cyrillic paragraph, in windows-1251 and in UTF-8.
constexpr std::string_view kWindows1251Paragraph =
    "<p class=\"note\">\xCC\xEE\xF1\xEA\xE2\xE0 \xE8 \xEF\xEE\xF7\xF2\xE0: <a href=\"/x?a=1\">\xF1\xF1\xFB\xEB\xEA\xE0</a>.</p>\n";
constexpr std::string_view kUtf8Paragraph =
    "<p class=\"note\">\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xD0\xB8 \xD0\xBF\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0: "
    "<a href=\"/x?a=1\">\xD1\x81\xD1\x81\xD1\x8B\xD0\xBB\xD0\xBA\xD0\xB0</a>.</p>\n";
// Paragraphs in a page: about 10 MB in windows-1251.
constexpr std::size_t kParagraphs = (std::size_t{10} << 20) / kWindows1251Paragraph.size();

std::string Page(std::string_view paragraph) {
  std::string page;
  page.reserve(paragraph.size() * kParagraphs);
  for (std::size_t i = 0; i < kParagraphs; ++i) page += paragraph;
  return page;
}

void BM_ReadWindows1251Page(benchmark::State& state) {
  static const std::string bytes = Page(kWindows1251Paragraph);
  for (auto _ : state) {
    const Text text = encodings::DecodePage(bytes, *CharsetByLabel("windows-1251"));
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_ReadWindows1251Page)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same text in UTF-8, decoded as the tool decodes a page on its own.
void BM_ReadSamePageInUtf8(benchmark::State& state) {
  static const std::string bytes = Page(kUtf8Paragraph);
  for (auto _ : state) {
    const Text text = tool::DecodeUtf8(bytes);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_ReadSamePageInUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pelmet::bench
