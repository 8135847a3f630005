#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/lib/packages.sh"
source "$ROOT/scripts/lib/fuzzing.sh"

ensure_packages "${NATIVE_PACKAGES[@]}" libbenchmark-dev
echo "== Native build and unit tests"
build_native "$ROOT/build" -DPELMET_BUILD_TOOL=ON -DPELMET_BUILD_TESTS=ON -DPELMET_BUILD_BENCHMARKS=ON
ctest --test-dir "$ROOT/build" --no-tests=error --output-on-failure -j "$(nproc)"

echo "== Forms as headless chromium sends them, against the core's browser rules"
"$ROOT/scripts/test_browser.sh" "$ROOT/build"

echo "== Growth per doubling of the hostile inputs (fails above 2.6 on average)"
"$ROOT/bench/doubling" "$ROOT/build/bench/pelmet_bench" --short

echo "== Growth per doubling of a web archive (fails above 2.6 in time, 1.25 in memory, or memory that follows the records)"
"$ROOT/bench/warc_throughput" --short --pelmet "$ROOT/build/tool/pelmet"

ensure_packages "${SANITIZER_PACKAGES[@]}"
echo "== Unit and tool tests under AddressSanitizer, UndefinedBehaviorSanitizer and leak checking"
build_clang "$ROOT/build-sanitize" -DPELMET_SANITIZE=ON
ctest --test-dir "$ROOT/build-sanitize" --no-tests=error --output-on-failure -j "$(nproc)"

echo "== Threaded tool code and the tool under ThreadSanitizer"
build_clang "$ROOT/build-threads" -DPELMET_SANITIZE_THREADS=ON
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir "$ROOT/build-threads" --no-tests=error --output-on-failure \
  -j "$(nproc)" -R 'OrderedParallel|Utf8|DecodeUtf16|DecodePage|ToolTest|ToolRequest|ToolUsage|ToolOutput|ToolBatch|ToolEncoding|ToolFill|ToolNotes|ToolWarc'

fuzz_seconds="${PELMET_FUZZ_SECONDS:-25}"
echo "== Fuzzers, $fuzz_seconds s each, side by side"
build_clang "$FUZZ_BUILD" -DPELMET_BUILD_FUZZERS=ON -DPELMET_BUILD_TOOL=OFF -DPELMET_BUILD_TESTS=OFF
fuzz_work="$(mktemp -d)"
pids=()
for target in "${FUZZ_TARGETS[@]}"; do
  run_fuzzer "$target" "$fuzz_seconds" "$fuzz_work/$target" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
[ "$status" -eq 0 ] || exit 1
rm -rf "$fuzz_work"

echo "== Pelmet.dll under Wine"
"$ROOT/scripts/test_dll.sh"

echo "== Windows packages, installed under Wine"
"$ROOT/scripts/package.sh"
"$ROOT/scripts/test_package.sh"
