#!/usr/bin/env bash
# Forms as headless chromium sends them: records the request chromium sends
# for every form and submit button of the hand-made pages, of generated
# hostile pages and of the real pages in ../shared/corpus/real, and holds the
# core's browser rules to them byte for byte (build/tests/compare_requests). Skipped, with one NOTE line,
# where chromium cannot run.
#
#   scripts/test_browser.sh [BUILD_DIR]   (default build/, made by scripts/test.sh)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
source "$ROOT/scripts/lib/packages.sh"
source "$ROOT/scripts/lib/browser.sh"

python3 "$ROOT/tests/browser/check_recorder.py"
ensure_browser || exit 0

records="$BUILD/browser-records"
rm -rf "$records"
mkdir -p "$records"
compare=("$BUILD/tests/compare_requests")
known="$ROOT/tests/browser/known_differences.txt"
status=0

# record_and_compare <name> <root> <charsets.json>: every .html page of root.
record_and_compare() {
  local name=$1 root=$2 charsets=$3 pages=() page
  for page in "$root"/*.html; do pages+=("$(basename "$page")"); done
  # Status 4: recorded, but some form sent nothing (method dialog); its
  # record says why and the comparison passes it over.
  record_browser_requests --summary "$records/$name.summary.json" "$root" "$charsets" "$records/$name.jsonl" \
    "${pages[@]}" || [ $? -eq 4 ] || { echo "FAIL: chromium did not record the $name pages"; status=1; return; }
  "${compare[@]}" "$records/$name.jsonl" "$root" "$ROOT/tests/browser/upload" "$known" || status=1
}

record_and_compare pages "$ROOT/tests/browser/pages" "$ROOT/tests/browser/pages/charsets.json"
hostile="$records/hostile-pages"
python3 "$ROOT/tests/browser/make_hostile_pages.py" "$hostile" 120
python3 "$ROOT/tests/browser/page_charsets.py" "$hostile" $(cd "$hostile" && ls -- *.html) >"$records/hostile_charsets.json"
record_and_compare hostile "$hostile" "$records/hostile_charsets.json"
corpus="$ROOT/../shared/corpus/real"
if [ -d "$corpus" ]; then
  python3 "$ROOT/tests/browser/page_charsets.py" "$corpus" $(cd "$corpus" && ls -- *.html) >"$records/corpus_charsets.json"
  record_and_compare corpus "$corpus" "$records/corpus_charsets.json"
else
  echo "NOTE: no $corpus: the real pages are not compared"
fi
exit "$status"
