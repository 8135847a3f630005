// The HTML tokenizer: its speed on a realistic page, and its growth on
// hostile input, each family at doubling sizes (bench/doubling reads the
// ratios): the time must grow linearly in the input. The pages run from
// about 1 MB to 8 MB of UTF-16: past the caches, and with every buffer
// below the size from which the C library maps fresh memory for each
// allocation, whose first touch would be measured instead of the reading.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "browser/html_tokenizer.hpp"
#include "doubling_sizes.hpp"
#include "page_builders.hpp"

namespace pelmet::bench {
namespace {

using browser::ContentModel;
using browser::Token;
using browser::TokenKind;
using browser::Tokenizer;

struct Reading {
  ContentModel model = ContentModel::Data;
  const char16_t* lastStartTag = u"";
};

// Reads every token of `page` into one reused Token, as the tree rules
// will; returns the number of tokens.
std::size_t Tokenize(TextView page, const Reading& reading) {
  Tokenizer tokenizer(page);
  tokenizer.SwitchTo(reading.model);
  tokenizer.SetLastStartTag(reading.lastStartTag);
  Token token;
  std::size_t tokens = 0;
  do {
    tokenizer.Next(token);
    ++tokens;
  } while (token.kind != TokenKind::EndOfFile);
  return tokens;
}

void TokenizeEachIteration(benchmark::State& state, TextView page, const Reading& reading) {
  std::size_t tokens = Tokenize(page, reading);  // untimed: the heap grown, as the walks do
  for (auto _ : state) {
    tokens = Tokenize(page, reading);
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size() * sizeof(char16_t)));
  state.counters["tokens"] = static_cast<double>(tokens);
}

// About 10 MB of UTF-16: 2,000 forms of 20 controls between ordinary markup.
void TokenizerOnRealisticPage(benchmark::State& state) {
  static const Text page = RealisticPage(2000, 20, 1500);
  TokenizeEachIteration(state, page, {});
}

using PageOfSize = std::function<Text(std::size_t)>;

void Family(const char* name, std::int64_t smallest, PageOfSize build, Reading reading = {}) {
  Doubling(benchmark::RegisterBenchmark(name,
                                        [build, reading](benchmark::State& state) {
                                          const Text page = build(static_cast<std::size_t>(state.range(0)));
                                          TokenizeEachIteration(state, page, reading);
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
  benchmark::RegisterBenchmark("TokenizerOnRealisticPage", TokenizerOnRealisticPage)->Unit(benchmark::kMillisecond);
  // Tags that never close, each inside the one before.
  Family("TokenizerDeepNesting", 50'000, [](std::size_t n) { return Repeat(u"<div class=a><span>", n); });
  // One tag of n distinct attribute names, and a repeat of each: every name
  // is checked against all before it.
  Family("TokenizerOneTagOfManyAttributes", 12'500, [](std::size_t n) {
    return u"<input" + Numbered(n, u" a", u"=v") + Numbered(n, u" a", u"='again'") + u">";
  });
  // "<!--" over and over, never closed: one comment of nested openings.
  Family("TokenizerUnterminatedComments", 62'500, [](std::size_t n) { return Repeat(u"<!-- <!-", n); });
  // "<!" declarations that never close, and "<?" ones.
  Family("TokenizerUnclosedDeclarations", 50'000, [](std::size_t n) { return Repeat(u"<!x <!DOCTYPE <?", n); });
  // References of every kind, near misses of the longest names among them.
  Family("TokenizerCharacterReferences", 25'000, [](std::size_t n) {
    return CharacterReferences(n) + u"<a href='" + CharacterReferences(n) + u"'>";
  });
  // "<" that starts no tag.
  Family("TokenizerLessThanSigns", 31'250, [](std::size_t n) { return Repeat(u"< <3 <= </ </> a<", n); });
  // Script data entering and leaving its escapes, with near misses of the
  // end tag.
  Family(
      "TokenizerScriptEscapes", 12'500,
      [](std::size_t n) { return Repeat(u"<!--<script>x</scrip></script>--><!-- </SCRIPTx", n); },
      {ContentModel::ScriptData, u"script"});
  // RCDATA with end tags that are not the one that closes it.
  Family(
      "TokenizerRcdataNearEndTags", 25'000, [](std::size_t n) { return Repeat(u"</titl</titles </b>&amp;", n); },
      {ContentModel::Rcdata, u"title"});
  return 0;
}();

}  // namespace
}  // namespace pelmet::bench
