# Headless chromium, driven by puppeteer-core, to record the requests a real
# browser sends for the forms of a set of pages (tests/browser/).

BROWSER_REPO="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BROWSER_SOURCE="$BROWSER_REPO/tests/browser"
# puppeteer-core goes here, never into the source tree.
BROWSER_BUILD="${PELMET_BROWSER_BUILD:-$BROWSER_REPO/build-browser}"
BROWSER_CHROMIUM="${PELMET_CHROMIUM:-/usr/bin/chromium}"

# Installs chromium (Debian's), Node and puppeteer-core when missing, then
# starts the browser once. Prints one NOTE line and fails when the browser
# cannot run here, so that callers skip instead of failing.
ensure_browser() {
  declare -F ensure_packages >/dev/null || source "$BROWSER_REPO/scripts/lib/packages.sh"
  command -v node >/dev/null || ensure_packages nodejs >/dev/null 2>&1 ||
    { echo "NOTE: browser recording skipped: Node.js could not be installed"; return 1; }
  command -v npm >/dev/null || ensure_packages npm >/dev/null 2>&1 ||
    { echo "NOTE: browser recording skipped: npm could not be installed"; return 1; }
  local node_major
  node_major="$(node -p 'process.versions.node.split(".")[0]')"
  [ "$node_major" -ge 18 ] ||
    { echo "NOTE: browser recording skipped: Node.js $node_major is older than puppeteer-core needs (18)"; return 1; }
  [ -x "$BROWSER_CHROMIUM" ] || ensure_packages chromium >/dev/null 2>&1 ||
    { echo "NOTE: browser recording skipped: the chromium package could not be installed"; return 1; }
  _install_puppeteer ||
    { echo "NOTE: browser recording skipped: npm ci of puppeteer-core failed"; return 1; }
  local probe
  if ! probe="$(_run_recorder 120 --probe --chromium "$BROWSER_CHROMIUM" 2>&1)"; then
    echo "NOTE: browser recording skipped: chromium does not start headless here ($(printf '%s' "$probe" | grep -v '^\s*$' | tail -n 1))"
    return 1
  fi
}

# npm ci from the checked-in lock file, once per change of that file.
_install_puppeteer() {
  local target="$BROWSER_BUILD/node"
  if [ -f "$target/node_modules/puppeteer-core/package.json" ] &&
    cmp -s "$BROWSER_SOURCE/package-lock.json" "$target/package-lock.json"; then
    return 0
  fi
  mkdir -p "$target"
  cp "$BROWSER_SOURCE/package.json" "$BROWSER_SOURCE/package-lock.json" "$target/"
  # puppeteer-core downloads no browser; the variable makes sure of it.
  (cd "$target" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent >/dev/null)
}

# Runs the recorder within a time bound; it is stopped by its process id
# however this ends.
_run_recorder() (
  local seconds="$1"
  shift
  NODE_PATH="$BROWSER_BUILD/node/node_modules" PELMET_CHROMIUM="$BROWSER_CHROMIUM" \
    timeout --kill-after=10 "$seconds" node "$BROWSER_SOURCE/record_requests.js" "$@" &
  local pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  trap 'exit 130' INT TERM
  wait "$pid"
)

# record_browser_requests <root> <charsets.json> <out.jsonl> <pages...>
# Records, into out.jsonl, the request chromium sends for every form and
# submit button of the pages (paths relative to root, a folder or a base URL
# on 127.0.0.1). Options of record_requests.js (--summary PATH, ...) may come
# first. PELMET_BROWSER_SECONDS bounds the run (default 900).
record_browser_requests() {
  local seconds="${PELMET_BROWSER_SECONDS:-900}"
  _run_recorder "$seconds" --deadline-seconds "$((seconds > 60 ? seconds - 30 : seconds))" "$@"
}
