// The browser rules on a realistic page: ReadBrowserPage (the tree, then
// the forms, their controls and values), and beside it the same with each
// form's request for its default submission, in bytes of page text per
// second. TreeBuilderOnRealisticPage and TokenizerOnRealisticPage read the
// same page, so the three show what each stage adds.
#include <benchmark/benchmark.h>

#include "page_builders.hpp"
#include "pelmet/browser_forms.hpp"
#include "pelmet/charset_labels.hpp"

namespace pelmet::bench {
namespace {

const Text& Page() {
  static const Text page = RealisticPage(2000, 20, 1500);
  return page;
}

void ReadBrowserPageOnRealisticPage(benchmark::State& state) {
  std::size_t forms = ReadBrowserPage(Page()).forms.size();
  for (auto _ : state) {
    forms = ReadBrowserPage(Page()).forms.size();
    benchmark::DoNotOptimize(forms);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Page().size() * sizeof(char16_t)));
  state.counters["forms"] = static_cast<double>(forms);
}

void BrowserRequestsOnRealisticPage(benchmark::State& state) {
  const Charset& utf8 = *CharsetByLabel("utf-8");
  std::size_t bytes = 0;
  for (auto _ : state) {
    const BrowserPage page = ReadBrowserPage(Page());
    for (const BrowserForm& form : page.forms) {
      BrowserSubmission submission;
      submission.submitter = form.DefaultButton();
      const BrowserRequest request =
          PrepareBrowserRequest(page, form, submission, u"http://example.test/page.html", utf8, "----boundary");
      bytes += request.url.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Page().size() * sizeof(char16_t)));
}

BENCHMARK(ReadBrowserPageOnRealisticPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BrowserRequestsOnRealisticPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmet::bench
