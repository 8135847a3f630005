// Hostile inputs, each at several sizes: the time must grow linearly, so
// doubling the size may at most about double the time (bench/doubling
// reads the ratios from this program's JSON output). The plain scans start
// at a megabyte or more, past the sizes where caches decide the speed.
#include <benchmark/benchmark.h>

#include <functional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "doubling_sizes.hpp"
#include "forms/form_notes.hpp"
#include "page_builders.hpp"
#include "scan/tag_attributes.hpp"
#include "walk.hpp"

namespace pelmet::bench {
namespace {

using PageOfSize = std::function<Text(std::size_t)>;

void RunWalkOn(benchmark::State& state, const PageOfSize& build) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const Text page = build(n);
  // One walk untimed, so that the timed ones find the heap grown: on a
  // virtual machine the first touch of new memory costs far more than the
  // walk, and would be measured instead of it.
  benchmark::DoNotOptimize(WalkForms(page));
  for (auto _ : state) benchmark::DoNotOptimize(WalkForms(page));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size() * sizeof(char16_t)));
  state.SetComplexityN(static_cast<std::int64_t>(n));
}

void Family(const char* name, std::int64_t smallest, PageOfSize build) {
  Doubling(benchmark::RegisterBenchmark(name, [build](benchmark::State& state) { RunWalkOn(state, build); }),
           smallest);
}

void GetTagValueBehindDecoys(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  // Every decoy stands alone but is followed by a word, not "=".
  const Text tag = u"<input title=\"" + Repeat(u" name x", n) + u"\" name=real>";
  for (auto _ : state) benchmark::DoNotOptimize(scan::GetTagValue("NAME", tag));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * tag.size() * sizeof(char16_t)));
  state.SetComplexityN(static_cast<std::int64_t>(n));
}

// The tool's notes on one form block of size n.
void NotesFamily(const char* name, std::int64_t smallest, PageOfSize build) {
  Doubling(benchmark::RegisterBenchmark(name,
                                        [build](benchmark::State& state) {
                                          const auto n = static_cast<std::size_t>(state.range(0));
                                          const Text block = build(n);
                                          // Kept from run to run, as the tool keeps it from block to block.
                                          tool::FormNotes notes;
                                          tool::FindFormNotes(block, notes);  // untimed, as for the walks
                                          for (auto _ : state) {
                                            tool::FindFormNotes(block, notes);
                                            benchmark::DoNotOptimize(notes.size());
                                          }
                                          state.SetBytesProcessed(static_cast<std::int64_t>(
                                              state.iterations() * block.size() * sizeof(char16_t)));
                                          state.SetComplexityN(static_cast<std::int64_t>(n));
                                          state.counters["notes"] = static_cast<double>(notes.size());
                                        }),
           smallest);
}

const int kRegistered = [] {
#if defined(__GLIBC__)
  // Memory a walk frees stays with the process for the next walk, instead
  // of going back to the system and being faulted in again.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
  Family("OptionsOnOneLine", 25'000, [](std::size_t n) {
    return FormAround(u"<select name=s>" + Repeat(u"<option value=v>text ", n) + u"</select>");
  });
  Family("RadioGroups", 12'500, [](std::size_t n) {
    Text body;
    for (std::size_t i = 0; i < n; ++i) body += u"<input type=radio name=g" + Widen(std::to_string(i)) + u" value=1>";
    return FormAround(body);
  });
  Family("ButtonsOfOneRadioGroup", 12'500, [](std::size_t n) {
    return FormAround(Repeat(u"<input type=radio name=group value=v checked>", n));
  });
  Family("ControlTagWithoutEnd", 1 << 20, [](std::size_t n) {
    return FormAround(u"<input name=a value=" + Text(n, u'x'));
  });
  Family("FormTagWithoutEnd", 1 << 20, [](std::size_t n) {
    return u"<form action=/x " + Text(n, u'x') + u"</form";
  });
  Family("OtherClosingTagsInOneForm", 25'000, [](std::size_t n) {
    return FormAround(Repeat(u"</p>", n));
  });
  Family("FormTagsWithoutClosingTag", 100'000, [](std::size_t n) {
    return Repeat(u"<FORM action=/x>", n);
  });
  Family("FormsWithoutAction", 12'500, [](std::size_t n) {
    return Repeat(u"<form name=f><input name=q></form>", n);
  });
  Doubling(benchmark::RegisterBenchmark("GetTagValueBehindDecoys", GetTagValueBehindDecoys), 25'000);
  // Every kind of note, over and over: one name repeated, so that each
  // control is a duplicate of all before it.
  NotesFamily("NotesOfEveryKind", 1'000, [](std::size_t n) {
    return u"<form name='f' action=\"/a?x=1&amp;y=2#top\">" +
           Repeat(u"<input type=checkbox name=c checked=\"checked\"><input name=c value='x y'>"
                  u"<input name=c value=\"&lt;\"><select name=c><option>a</select><input value=v>"
                  u"<input name=c disabled><input type=email name=c><textarea name=c>text</textarea>",
                  n) +
           u"</form>";
  });
  NotesFamily("NotesOnOneTagOfManyAttributes", 25'000, [](std::size_t n) {
    return FormAround(u"<input " + Repeat(u"name=a value='b' checked=c ", n) + u">");
  });
  return 0;
}();

}  // namespace
}  // namespace pelmet::bench
