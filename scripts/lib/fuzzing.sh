# Building and running the sanitizer and fuzzer builds. Sourced after packages.sh.

# clang, and its run-time libraries for the sanitizers and libFuzzer (the
# packages that follow Debian's default clang, whatever its version).
SANITIZER_PACKAGES=(clang libclang-rt-dev)
FUZZ_TARGETS=(tag_attributes differential walk utf8 uri_reference char_references meta_charset command_line codecs html_tokenizer tree_builder entry_list browser_forms cookie_jar)

# Sanitizer reports end the process; leaks are reported at exit.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Prints the clang++ to build with: PELMET_CLANG when set, else clang++ on
# PATH, else the one in the folder llvm-config names. CMake then checks that
# it links the sanitizers and libFuzzer.
find_clang() {
  local clang="${PELMET_CLANG:-}"
  [ -n "$clang" ] || clang=$(command -v clang++ || true)
  if [ -z "$clang" ] && command -v llvm-config >/dev/null; then
    clang="$(llvm-config --bindir)/clang++"
  fi
  if [ -z "$clang" ] || ! [ -x "$(command -v "$clang")" ]; then
    echo "no clang++ found: install clang or set PELMET_CLANG" >&2
    return 1
  fi
  echo "$clang"
}

# Configures and builds the clang tree in $1 with the given options.
build_clang() {
  local dir="$1" clang
  shift
  clang=$(find_clang)
  CXX="$clang" cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

FUZZ_BUILD="${PELMET_FUZZ_BUILD:-$ROOT/build-fuzz}"

# Runs fuzz target $1 for $2 seconds in $3 with $4 processes side by side,
# growing the working corpus $3/corpus from the committed seeds, with the
# target's own dictionary fuzz/<target>.dict where it has one (else the
# markup's). Prints the executions done; fails on any finding (the input is
# left in $3).
run_fuzzer() {
  local target="$1" seconds="$2" work="$3" processes="${4:-1}"
  local binary="$FUZZ_BUILD/fuzz/${target}_fuzzer"
  local dict="$ROOT/fuzz/$target.dict"
  [ -f "$dict" ] || dict="$ROOT/fuzz/html.dict"
  mkdir -p "$work/corpus"
  local pids=() status=0
  for ((i = 1; i <= processes; i++)); do
    "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -dict="$dict" -artifact_prefix="$work/" \
      "$work/corpus" "$ROOT/fuzz/corpus/$target" >"$work/log.$i" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  local runs
  runs=$(cat "$work"/log.* | awk '/^stat::number_of_executed_units:/ { sum += $2 } END { print sum + 0 }')
  echo "$runs" >"$work/executions"
  if [ "$status" -ne 0 ] || ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* >/dev/null 2>&1; then
    echo "$target: FINDING; log and input in $work" >&2
    grep -h -B8 -A30 -E 'ERROR|differs|broken' "$work"/log.* | head -60 >&2
    return 1
  fi
  echo "$target: $runs executions in $seconds s x $processes process(es), no finding"
}
