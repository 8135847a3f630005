#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/lib/packages.sh"

ensure_packages "${NATIVE_PACKAGES[@]}"
echo "== Native build and unit tests"
build_native "$ROOT/build"
ctest --test-dir "$ROOT/build" --output-on-failure -j "$(nproc)"

echo "== Pelmet.dll under Wine"
"$ROOT/scripts/test_server.sh"
