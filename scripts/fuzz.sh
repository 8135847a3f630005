#!/usr/bin/env bash
# The longer fuzzing run: builds the fuzzers and runs every target side by
# side for SECONDS (default 1800) with PROCESSES processes each (default 2).
# Corpora grow under build-fuzz/run/<target>/corpus; a finding stops with
# the input left next to it. Usage: scripts/fuzz.sh [SECONDS] [PROCESSES]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/lib/packages.sh"
source "$ROOT/scripts/lib/fuzzing.sh"
seconds="${1:-1800}"
processes="${2:-2}"

ensure_packages "${NATIVE_PACKAGES[@]}" "${SANITIZER_PACKAGES[@]}"
build_clang "$FUZZ_BUILD" -DPELMET_BUILD_FUZZERS=ON -DPELMET_BUILD_TOOL=OFF -DPELMET_BUILD_TESTS=OFF

pids=()
for target in "${FUZZ_TARGETS[@]}"; do
  run_fuzzer "$target" "$seconds" "$FUZZ_BUILD/run/$target" "$processes" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
total=$(cat "$FUZZ_BUILD"/run/*/executions 2>/dev/null | awk '{ sum += $1 } END { print sum + 0 }')
echo "All targets: $total executions"
exit "$status"
