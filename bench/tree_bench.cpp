// The tree builder: its speed on a realistic page beside the tokenizer's
// alone, and its growth on hostile input, each family at doubling sizes
// (bench/doubling reads the ratios): the time must grow linearly in the
// input. Each family aims at one place where a plain reading of the
// standard walks the stack of open elements or the list of active
// formatting elements on every token.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "browser/document.hpp"
#include "doubling_sizes.hpp"
#include "page_builders.hpp"

namespace pelmet::bench {
namespace {

using browser::Document;
using browser::ParseDocument;

// Parsed as ReadBrowserPage parses, keeping what the forms need.
void ParseEachIteration(benchmark::State& state, TextView page) {
  // One parse untimed, so that the timed ones find the heap grown.
  std::size_t nodes = ParseDocument(page, browser::Keep::Forms).Nodes().size();
  for (auto _ : state) {
    const Document document = ParseDocument(page, browser::Keep::Forms);
    nodes = document.Nodes().size();
    benchmark::DoNotOptimize(nodes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size() * sizeof(char16_t)));
  state.counters["nodes"] = static_cast<double>(nodes);
}

// About 10 MB of UTF-16: 2,000 forms of 20 controls between ordinary markup
// (TokenizerOnRealisticPage reads the same page).
void TreeBuilderOnRealisticPage(benchmark::State& state) {
  static const Text page = RealisticPage(2000, 20, 1500);
  ParseEachIteration(state, page);
}

using PageOfSize = std::function<Text(std::size_t)>;

void Family(const char* name, std::int64_t smallest, PageOfSize build) {
  Doubling(benchmark::RegisterBenchmark(name,
                                        [build](benchmark::State& state) {
                                          const Text page = build(static_cast<std::size_t>(state.range(0)));
                                          ParseEachIteration(state, page);
                                          state.SetComplexityN(state.range(0));
                                        }),
           smallest);
}

Text Numbered(std::size_t count, TextView before, TextView after) {
  Text out;
  for (std::size_t i = 0; i < count; ++i) out += Text(before) + Widen(std::to_string(i)) + Text(after);
  return out;
}

const int kRegistered = [] {
  benchmark::RegisterBenchmark("TreeBuilderOnRealisticPage", TreeBuilderOnRealisticPage)
      ->Unit(benchmark::kMillisecond);
  // Elements that never close, each inside the one before: every start tag
  // asks whether a p element is in button scope.
  Family("TreeDeepNesting", 25'000, [](std::size_t n) { return Repeat(u"<div><span>", n); });
  // The same, with a p element open below a button: "in button scope" must
  // not walk down to the button each time.
  Family("TreeNestingAboveAButton", 25'000, [](std::size_t n) { return u"<p><button>" + Repeat(u"<div>", n); });
  // Formatting elements never closed, then as many end tags: the list of
  // active formatting elements keeps three of each, the stack all of them.
  Family("TreeUnclosedFormattingElements", 25'000,
         [](std::size_t n) { return Repeat(u"<b><i>", n) + Repeat(u"</b>", n); });
  // One formatting element around blocks that close it again and again:
  // each end tag runs the adoption agency eight times, each time taking a
  // block out of the middle of the stack.
  Family("TreeAdoptionAcrossBlocks", 12'500,
         [](std::size_t n) { return u"<b>" + Repeat(u"<div>x", n) + Repeat(u"</b>", n); });
  // Formatting elements that all differ: the "three equal elements" check
  // must not compare each with all before it.
  Family("TreeDistinctFormattingElements", 12'500, [](std::size_t n) { return Numbered(n, u"<b id=", u">"); });
  // Tables nested in cells.
  Family("TreeNestedTables", 12'500, [](std::size_t n) { return Repeat(u"<table><tr><td>", n); });
  // Tables closed deep in blocks: each end tag resets the insertion mode.
  Family("TreeTablesInDeepBlocks", 12'500,
         [](std::size_t n) { return Repeat(u"<div>", n) + Repeat(u"<table></table>", n); });
  // Stray form tags: start tags while a form is open, end tags after it closed.
  Family("TreeStrayFormTags", 50'000,
         [](std::size_t n) { return u"<form><div>" + Repeat(u"<form>", n) + Repeat(u"</form>", n); });
  // Controls that name their form by its id.
  Family("TreeFormAttributeReferences", 25'000,
         [](std::size_t n) { return u"<form id=f></form>" + Repeat(u"<input form=f name=a>", n); });
  // List items in a section past many spans: the li walk stops at the section.
  Family("TreeListItemsPastSpans", 12'500,
         [](std::size_t n) { return u"<section>" + Repeat(u"<span>", n) + Repeat(u"<li></li>", n); });
  // End tags of an element below a block: each is ignored at the block.
  Family("TreeEndTagsStoppedByABlock", 12'500,
         [](std::size_t n) { return u"<x-a><div>" + Repeat(u"<span>", n) + Repeat(u"</x-a>", n); });
  // End tags in SVG that match no SVG element.
  Family("TreeForeignEndTags", 12'500,
         [](std::size_t n) { return u"<svg>" + Repeat(u"<g>", n) + Repeat(u"</x>", n); });
  // Body tags that each add an attribute to the body element, between
  // elements with attributes of their own.
  Family("TreeBodyTagsAddingAttributes", 6'250, [](std::size_t n) { return Numbered(n, u"<p id=x><body a", u"=v>"); });
  // Elements dropped as they close (no form rule reads them) and their
  // places reused, inside blocks that stay open.
  Family("TreeDroppedElements", 12'500, [](std::size_t n) {
    return u"<div>" + Repeat(u"<section><p>x<a href=y>z</a><img></p><table><tr><td>c</table></section>", n);
  });
  // A select of many options.
  Family("TreeOptionsOfOneSelect", 25'000,
         [](std::size_t n) { return u"<form><select name=s>" + Repeat(u"<option value=v>text", n) + u"</select>"; });
  return 0;
}();

}  // namespace
}  // namespace pelmet::bench
