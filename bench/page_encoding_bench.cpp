// The tool's reading of a page file over a page of <meta> tags: the
// byte-order mark, the prescan of the first bytes, then the decoding of the
// whole page in the encoding they declare. Its time must grow linearly in
// the page (bench/doubling).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "doubling_sizes.hpp"
#include "page_builders.hpp"
#include "pages/page_encoding.hpp"

namespace pelmet::bench {
namespace {

// A file of the benchmark's own, removed when it ends.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& bytes)
      : path_(std::filesystem::temp_directory_path() /
              ("pelmet_bench_" + std::to_string(::getpid()) + "_" + std::to_string(bytes.size()) + ".html")) {
    std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// The page declares EUC-KR behind its first <meta> tags: a decoding on one
// thread, so that the time is the work. (UTF-8 and the single-byte encodings
// are decoded on several threads, whose start and fresh memory take most
// of the time at these sizes on a virtual machine: their growth per
// doubling went from 0.6 to 5 by size and load, not by the work.)
void PageReadingOverMetaTags(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const ScratchFile file(MetaTags(n, "<meta charset=euc-kr>"));
  {
    // Once untimed, also so that the timed reads find the heap grown.
    const tool::EncodedPage page = tool::ReadEncodedPage(file.Path(), nullptr);
    if (page.encoding.source != EncodingSource::Meta || page.encoding.charset->name != "euc-kr" ||
        page.text.size() != n)
      state.SkipWithError("the page was not read whole in the encoding it declares");
  }
  for (auto _ : state) {
    // Each text is freed before the next is read, as the tool frees a page.
    const tool::EncodedPage page = tool::ReadEncodedPage(file.Path(), nullptr);
    benchmark::DoNotOptimize(page.text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
  state.SetComplexityN(state.range(0));
}

const int kRegistered = [] {
  Doubling(benchmark::RegisterBenchmark("PageReadingOverMetaTags", PageReadingOverMetaTags), 1 << 20);
  return 0;
}();

}  // namespace
}  // namespace pelmet::bench
