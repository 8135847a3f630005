#!/usr/bin/env bash
# Builds Pelmet.dll for 32-bit and 64-bit Windows with MinGW-w64 and tests it
# under Wine: regsvr32, VBScript and JScript clients (cscript), and a C++
# client that reads the type libraries back, and a C++ client that feeds it
# hostile input (see docs/reliability-com.md). Fails on any failed check or on
# a client that did not report.
#
# Results: build-win32/Pelmet.dll and build-win64/Pelmet.dll.
# Extra CMake arguments for both builds: PELMET_DLL_CMAKE_ARGS.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# --- Tools, installed only when missing -------------------------------------
source "$root/scripts/lib/packages.sh"
source "$root/scripts/lib/host.sh"
source "$root/scripts/lib/web_test_server.sh"
ensure_packages wine wine64 g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools libwine-dev \
  cmake ninja-build python3 locales openssl
# Each suite names its loader: once wine32 is installed, Debian's `wine`
# wrapper (and `wineboot` and `winepath`, which go through it) always starts
# the 32-bit loader, which cannot run at all on a host without 32-bit support.
wine64_loader=/usr/lib/wine/wine64
wine32_loader=/usr/lib/wine/wine
# 32-bit Wine, for the suite against the 32-bit DLL (the one that ships).
run32=0
if host_runs_32bit "$root"; then
  if ensure_architecture i386 && ensure_packages wine32:i386 && [[ -x $wine32_loader ]]; then
    run32=1
  else
    echo "NOTE: 32-bit suite not run: wine32 could not be installed here; build-win32/Pelmet.dll is built and its exports and resources checked."
  fi
else
  reason="this host cannot execute 32-bit programs"
  [[ -n ${PELMET_HOST_RUNS_32BIT:-} ]] && reason="PELMET_HOST_RUNS_32BIT=$PELMET_HOST_RUNS_32BIT"
  echo "NOTE: 32-bit suite not run: $reason; build-win32/Pelmet.dll is built and its exports and resources checked."
fi

# --- Builds -------------------------------------------------------------------
source "$root/scripts/lib/windows_build.sh"
build_windows build-win32 i686-w64-mingw32
build_windows build-win64 x86_64-w64-mingw32

failed=0
fail() { echo "FAIL: $*"; failed=1; }

# --- What can be checked without running the DLL ------------------------------
# The version text the resource must carry: the project's version (CMake's),
# 4.0.0.4 written 4.00.0004 (major, two-digit minor, four-digit build).
project_version=$(sed -n 's/^project(Pelmet VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[[ $project_version =~ ^[0-9]+(\.[0-9]+){0,3}$ ]] || { echo "no project version in CMakeLists.txt"; exit 1; }
IFS=. read -r v_major v_minor _ v_build <<<"$project_version"
version_text=$(printf '%d.%02d.%04d' "$v_major" "${v_minor:-0}" "${v_build:-0}")

check_binary() {  # check_binary <dll> <objdump> <format>
  local dll=$1 objdump=$2 format=$3
  echo "== checking $dll"
  "$objdump" -f "$dll" | grep -q "file format $format" || fail "$dll is not $format"
  local exports
  exports=$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
            sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
  [[ $exports == "DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer " ]] ||
    fail "$dll exports: $exports"
  local imports
  imports=$("$objdump" -p "$dll" | awk '/DLL Name:/ {print tolower($3)}' | sort | tr '\n' ' ')
  for i in $imports; do
    case $i in
      advapi32.dll|kernel32.dll|msvcrt.dll|ole32.dll|oleaut32.dll|user32.dll|winhttp.dll) ;;
      *) fail "$dll needs $i (the run time must be linked statically)" ;;
    esac
  done
  [[ $(grep -ao MSFT "$dll" | wc -l) -eq 3 ]] ||
    fail "$dll does not embed three type libraries"
  local strings
  strings=$(strings -el "$dll")
  for s in TYPELIB OLESelfRegister "$version_text" Pelmet.dll "Halyard HTML Form Object" "Pelmet Web Client"; do
    grep -qxF -- "$s" <<<"$strings" || grep -qF -- "$s" "$dll" || fail "$dll lacks resource text '$s'"
  done
}
check_binary build-win32/Pelmet.dll i686-w64-mingw32-objdump pei-i386
check_binary build-win64/Pelmet.dll x86_64-w64-mingw32-objdump pei-x86-64

# --- Running under Wine -------------------------------------------------------
# Every report must be there and clean.
check_report() {  # check_report <name> <output file>
  local name=$1 out=$2
  if grep -q '^not ok' "$out"; then
    grep '^not ok' "$out"
    fail "$name has failed checks"
  fi
  local report
  report=$(grep -E "^REPORT $name checks=[0-9]+ failures=[0-9]+" "$out" | tail -1 | tr -d '\r' || true)
  if [[ -z $report ]]; then
    tail -20 "$out"
    fail "$name did not report (script error or crash)"
  elif [[ ! $report =~ checks=[1-9][0-9]*\ failures=0$ ]]; then
    fail "$name: $report"
  else
    echo "   $report"
  fi
}

# The script suites of tests/dll share their checks and report: checks.vbs
# and checks.js. Windows Script Host would join a shared file and a suite in
# a .wsf job, but Wine's cscript runs no .wsf, so each suite is joined here to
# its language's checks, in <build dir>/suites, and run from there.
assemble_suites() {  # assemble_suites <build dir>
  local suites="$root/$1/suites" suite
  mkdir -p "$suites"
  for suite in forms.vbs hostile.vbs web.vbs web_hostile.vbs browser.vbs forms.js hostile.js web.js browser.js; do
    cat "$root/tests/dll/checks.${suite##*.}" "$root/tests/dll/$suite" >"$suites/$suite"
  done
}

run_web_suite() {  # run_web_suite <build dir> <system folder>
  local dir=$1 system=$2
  local port second_port
  start_web_server "$root/$dir" web_server.py 400 300 || { fail "web_server.py did not start"; return 0; }
  local script
  for script in web.vbs web.js; do
    run_checked "$script" "C:\\windows\\$system\\cscript.exe" //nologo \
      "$(windows_path "$root/$dir/suites/$script")" "$port" "$second_port"
  done
  run_checked web_client "$(windows_path "$root/$dir/pelmet_dll_web_client.exe")" "$port" "$second_port"
  stop_web_server
}

# The web client's forms read and sent by browser rules (browser.js,
# browser.vbs), each case of browser_cases.py held to what the tool sends
# for the same page, form and button, byte for byte.
run_browser_suite() {  # run_browser_suite <build dir> <system folder>
  local dir=$1 system=$2
  local port second_port work="$root/$dir/browser-cases"
  start_web_server "$root/$dir" web_server.py 600 300 || { fail "web_server.py did not start"; return 0; }
  if python3 "$root/tests/dll/browser_cases.py" "$native_tool" "$port" "$work" >"$work.log" 2>&1; then
    run_checked browser.js "C:\\windows\\$system\\cscript.exe" //nologo "$(windows_path "$root/$dir/suites/browser.js")" \
      "$port" "$(windows_path "$work/cases.jsonl")" "$(windows_path "$work/upload.txt")"
    run_checked browser.vbs "C:\\windows\\$system\\cscript.exe" //nologo "$(windows_path "$root/$dir/suites/browser.vbs")" \
      "$port" "$(windows_path "$work/upload.txt")"
  else
    cat "$work.log"
    fail "the tool's requests for the browser cases could not be recorded"
  fi
  stop_web_server
}

# Pelmet.WebClient against a misbehaving server: endless, slow, oversized and
# malformed answers, bad redirects, odd cookies and a self-signed certificate.
run_hostile_web_suite() {  # run_hostile_web_suite <build dir> <system folder>
  local dir=$1 system=$2
  local port second_port
  start_web_server "$root/$dir" hostile_web_server.py 200 400 || { fail "hostile_web_server.py did not start"; return 0; }
  run_checked web_hostile.vbs "C:\\windows\\$system\\cscript.exe" //nologo \
    "$(windows_path "$root/$dir/suites/web_hostile.vbs")" "$port" "$second_port" wine
  stop_web_server
}

# Pelmet.WebClient over 10,000 calls on one client and over 10,000 clients:
# 27,000 requests when every call is answered (about a minute here).
run_web_lifetime() {  # run_web_lifetime <build dir> <Windows path of the DLL>
  local dir=$1 dll=$2
  local port second_port
  start_web_server "$root/$dir" web_server.py 27500 290 || { fail "web_server.py did not start"; return 0; }
  run_checked web_lifetime "$(windows_path "$root/$dir/pelmet_dll_web_lifetime.exe")" "$dll" "$port"
  stop_web_server
}

# The script examples of the README and docs/windows.md, as written, on
# examples/sample.html (tests/dll/doc_examples.py).
run_doc_examples() {  # run_doc_examples <build dir> <system folder>
  local dir=$1 system=$2 script out
  python3 "$root/tests/dll/doc_examples.py" "$root" "$(windows_path "$root/examples/sample.html")" "$root/$dir"
  declare -A expected=([readme.vbs]='GET /find?q=wine&lang=en&size=l'
    [windows_vbscript.vbs]='/find?q=pelmet&lang=en&size=l' [windows_jscript.js]='/find?q=pelmet&lang=Deutsch&size=l')
  for script in "${!expected[@]}"; do
    out=$(timeout 120 "$WINELOADER" "C:\\windows\\$system\\cscript.exe" //nologo \
      "$(windows_path "$root/$dir/$script")" 2>&1 | tr -d '\r' | sed '/^$/d' || true)
    if [[ $out == "${expected[$script]}" ]]; then
      echo "   documented example $script: $out"
    else
      fail "documented example $script printed '$out', not '${expected[$script]}'"
    fi
  done
}

run_suite() {  # run_suite <build dir> <system folder of the script hosts> <Wine loader>
  local dir=$1 system=$2 loader=$3
  local prefix="$root/$dir/wine-prefix"
  rm -rf "$prefix"
  # WINELOADER makes every process Wine starts on its own (the prefix set-up,
  # services) use this loader too.
  export WINEPREFIX=$prefix WINELOADER=$loader WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  echo "== Wine suite for $dir (fresh prefix $prefix, loader $loader)"
  timeout 300 "$loader" wineboot -i >/dev/null 2>&1 || true
  windows_path() { "$loader" winepath -w "$1"; }
  local dll
  dll=$(windows_path "$root/$dir/Pelmet.dll")
  if ! timeout 120 "$loader" "C:\\windows\\$system\\regsvr32.exe" /s "$dll"; then
    fail "regsvr32 $dir/Pelmet.dll"
  fi
  run_checked() {  # run_checked <report name> <Windows program> [arguments...]
    local name=$1 out="$root/$dir/$1.out"
    shift
    timeout 300 "$loader" "$@" >"$out" 2>&1 || true
    check_report "$name" "$out"
  }
  assemble_suites "$dir"
  local script
  for script in forms.vbs forms.js hostile.vbs hostile.js; do
    run_checked "$script" "C:\\windows\\$system\\cscript.exe" //nologo "$(windows_path "$root/$dir/suites/$script")"
  done
  run_doc_examples "$dir" "$system"
  run_checked client "$(windows_path "$root/$dir/pelmet_dll_client.exe")" "$dll"
  run_checked apartments "$(windows_path "$root/$dir/pelmet_dll_apartments.exe")"
  run_web_suite "$dir" "$system"
  run_browser_suite "$dir" "$system"
  run_hostile_web_suite "$dir" "$system"
  run_web_lifetime "$dir" "$dll"
  run_checked hostile "$(windows_path "$root/$dir/pelmet_dll_hostile.exe")" "$dll"
  # Debian's `wineserver` picks the 64-bit server, which serves both loaders.
  wineserver -k 2>/dev/null || true
  unset WINEPREFIX WINELOADER
}

# The tool, built natively, whose requests the browser suites compare with
# the web client's; the code page suite builds it in the same place.
native_tool="$root/build-win64/code-pages/tool-build/tool/pelmet"
ensure_packages "${NATIVE_PACKAGES[@]}"
if ! { cmake -S "$root" -B "${native_tool%/tool/pelmet}" -DCMAKE_BUILD_TYPE=Release -DPELMET_BUILD_TOOL=ON \
         -DPELMET_BUILD_TESTS=OFF && cmake --build "${native_tool%/tool/pelmet}" -j 4 --target pelmet; } \
       >"$root/build-win64/native-tool.log" 2>&1; then
  tail -20 "$root/build-win64/native-tool.log"
  fail "the tool for the browser suites did not build"
fi

run_suite build-win64 system32 "$wine64_loader"
source "$root/scripts/lib/code_page_suite.sh"
run_code_page_suite build-win64 "$wine64_loader"
if ((run32)); then
  run_suite build-win32 syswow64 "$wine32_loader"
fi

if ((failed)); then
  echo "== DLL tests FAILED"
  exit 1
fi
echo "== DLL tests passed"
