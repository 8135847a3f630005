#!/usr/bin/env bash
# Installs what is missing, builds, and shows the forms of the sample page.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/lib/packages.sh"

ensure_packages "${NATIVE_PACKAGES[@]}"
build_native "$ROOT/build" -DPELMET_BUILD_TESTS=OFF >/dev/null
"$ROOT/build/tool/pelmet" "$ROOT/examples/sample.html"
