#!/usr/bin/env bash
# Installs what scripts/package.sh made in dist/ under Wine, each case in a
# fresh prefix under build-package-test/, and checks what it leaves:
#
# - the DLLs' own registration (regsvr32 in another prefix): exactly the
#   entries packaging/com_registration.py gives for it, which the packages
#   write;
# - the x64 package: both DLLs in place, exactly those entries in both
#   registry views, the VBScript and JScript examples filling and querying a form
#   and logging in on a local test server through the installed files, the
#   type libraries found and the objects marshalled between apartments;
#   after msiexec /x nothing left;
# - an upgrade from a package with a lower version: one product, one registration;
# - the x86 package: refused on 64-bit Windows; its file and registry entries
#   read from its tables; installed and used in a 32-bit prefix where the
#   host runs 32-bit programs;
# - the zip: its contents, register.cmd and unregister.cmd under Wine's cmd.
#
# 32-bit programs run only where the host runs them (scripts/lib/host.sh);
# elsewhere what needs them is checked without running them.
# Every Wine program goes through the loader of its bitness, bounded in time.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source "$root/scripts/lib/packages.sh"
source "$root/scripts/lib/host.sh"
source "$root/scripts/lib/version.sh"
source "$root/scripts/lib/web_test_server.sh"
ensure_packages wine wine64 msitools unzip python3

version=$(pelmet_version "$root")
x64msi=$root/dist/Pelmet-$version-x64.msi
x86msi=$root/dist/Pelmet-$version-x86.msi
zipfile=$root/dist/Pelmet-$version.zip
for file in "$x64msi" "$x86msi" "$zipfile"; do
  [[ -f $file ]] || { echo "$file is missing: run scripts/package.sh first"; exit 1; }
done
registry() { python3 "$root/scripts/lib/wine_registry.py" "$@"; }
upgrade_code=$(msiinfo export "$x64msi" Property | awk -F'\t' '$1 == "UpgradeCode" {print $2}' | tr -d '\r')

work=$root/build-package-test
rm -rf "$work"
mkdir -p "$work"

wine64_loader=/usr/lib/wine/wine64
wine32_loader=/usr/lib/wine/wine
run32=0
if host_runs_32bit "$root" && [[ -x $wine32_loader ]]; then
  run32=1
else
  reason="this host cannot execute 32-bit programs"
  [[ -n ${PELMET_HOST_RUNS_32BIT:-} ]] && reason="PELMET_HOST_RUNS_32BIT=$PELMET_HOST_RUNS_32BIT"
  echo "NOTE: 32-bit package checks run without 32-bit programs: $reason; the 32-bit DLL's own registration is not run, the x86 package is read from its tables."
fi

failures=0
pass() { echo "ok - $1"; }
fail() {
  echo "not ok - $1"
  failures=$((failures + 1))
}
check() {  # check <description> <command...>
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
expect_same() {  # expect_same <description> <expected file> <actual file>
  if diff -u "$2" "$3" >"$work/diff"; then
    pass "$1"
  else
    fail "$1"
    sed 's/^/    /' "$work/diff" | head -60
  fi
}

# --- Wine prefixes --------------------------------------------------------------
start_prefix() {  # start_prefix <name> [win32]: a fresh prefix, 64-bit unless win32
  export WINEPREFIX=$work/$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [[ ${2:-} == win32 ]]; then
    export WINEARCH=win32 WINELOADER=$wine32_loader
  else
    unset WINEARCH
    export WINELOADER=$wine64_loader
  fi
  echo "== prefix $1 ($WINELOADER)"
  timeout 300 "$WINELOADER" wineboot -i >/dev/null 2>&1 || true
}
wine_run() {  # wine_run <program> [arguments...]: through the prefix's loader, bounded
  timeout 300 "$WINELOADER" "$@"
}
# A 32-bit program of a 64-bit prefix goes through the 32-bit loader.
wine_run32() { timeout 300 "$wine32_loader" "$@"; }
runner() {  # runner <system folder or build dir>: wine_run, or wine_run32 for 32-bit programs in a 64-bit prefix
  if [[ $WINELOADER == "$wine64_loader" && ($1 == syswow64 || $1 == build-win32) ]]; then
    echo wine_run32
  else
    echo wine_run
  fi
}
windows_path() { timeout 60 "$WINELOADER" winepath -w "$1"; }
drive_c() { echo "$WINEPREFIX/drive_c"; }
# Ends the prefix's processes; its wineserver writes the registry out as it exits.
stop_prefix() {
  timeout 60 wineserver -w 2>/dev/null || { wineserver -k 2>/dev/null || true; sleep 2; }
}
msiexec() {  # msiexec <install|uninstall> <package>: its exit status
  local action=/i
  [[ $1 == uninstall ]] && action=/x
  wine_run msiexec "$action" "$(windows_path "$2")" /qn
}

# What a prefix must not hold once Pelmet is gone: files, registry entries
# naming it or its identifiers, products, cached packages.
expect_nothing_left() {  # expect_nothing_left <label>
  stop_prefix
  local label=$1 ids
  ids=$(sed -n 's/^#define [A-Z_0-9]* *\([0-9a-f-]\{36\}\) *$/\1/p' dll/idl/ids.idl | paste -sd'|')
  no_mention() { ! grep -Eiq "pelmet|$ids" "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg"; }
  check "$label: no registry entry names Pelmet or its identifiers" no_mention
  check "$label: Program Files\\Pelmet and Program Files (x86)\\Pelmet are gone" \
    test ! -e "$(drive_c)/Program Files/Pelmet" -a ! -e "$(drive_c)/Program Files (x86)/Pelmet"
  check "$label: no product left" test -z "$(registry products "$WINEPREFIX" "$upgrade_code")"
  check "$label: no cached package left" \
    test -z "$(find "$(drive_c)/windows/Installer" -iname '*.msi' 2>/dev/null)"
}

expect_product() {  # expect_product <label> <version>: exactly one product, of this version
  local products
  products=$(registry products "$WINEPREFIX" "$upgrade_code")
  if [[ $(wc -l <<<"$products") -eq 1 && $products =~ $'\t'Pelmet$'\t'$2$ ]]; then
    pass "$1: one product, Pelmet $2"
  else
    fail "$1: one product, Pelmet $2"
    sed 's/^/    /' <<<"$products"
  fi
}

# The examples fill the search form of sample.html and query all forms.
cat >"$work/examples.expected" <<'EOF'
Form "search": GET /find
  Query: q=wine&lang=Deutsch&size=l
  Request: GET /find?q=wine&lang=Deutsch&size=l
(passed over a form block without ACTION or closing tag)
Form "": POST /login
  Query: pw=&keep=TRUE&note=hi
  Request: POST /login
EOF
expect_examples() {  # expect_examples <label> <system folder of cscript> <examples folder (Windows)>
  local script
  for script in forms.vbs forms.js; do
    "$(runner "$2")" "C:\\windows\\$2\\cscript.exe" //nologo "$3\\$script" 2>&1 | tr -d '\r' >"$work/examples.out" ||
      true
    expect_same "$1: $script ($2) fills and queries the forms" "$work/examples.expected" "$work/examples.out"
  done
}

# Pelmet.WebClient logs in on a test server of its own on 127.0.0.1.
expect_login() {  # expect_login <label> <system folder of cscript> <examples folder (Windows)>
  local port second_port script
  if ! start_web_server "$work" web_server.py 20 120; then
    fail "$1: the web test server starts"
    return
  fi
  printf '%s\n' "Login form: POST /dologin" "200 http://127.0.0.1:$port/welcome" \
    "welcome cookie=session=abc123" >"$work/login.expected"
  for script in login.vbs login.js; do
    "$(runner "$2")" "C:\\windows\\$2\\cscript.exe" //nologo "$3\\$script" "http://127.0.0.1:$port/login" 2>&1 |
      tr -d '\r' >"$work/login.out" || true
    expect_same "$1: $script ($2) logs in with Pelmet.WebClient" "$work/login.expected" "$work/login.out"
  done
  stop_web_server
}

expect_apartments() {  # expect_apartments <label> <build dir>
  "$(runner "$2")" "$(windows_path "$root/$2/pelmet_dll_apartments.exe")" >"$work/apartments.out" 2>&1 || true
  local report
  report=$(grep -E '^REPORT apartments ' "$work/apartments.out" | tr -d '\r' || true)
  if [[ $report =~ checks=[1-9][0-9]*\ failures=0$ ]]; then
    pass "$1: type library found and objects marshalled between apartments ($report)"
  else
    fail "$1: type library found and objects marshalled between apartments"
    grep '^not ok' "$work/apartments.out" | head -20 | sed 's/^/    /'
    [[ -n $report ]] || tail -5 "$work/apartments.out" | sed 's/^/    /'
  fi
}

dll64_path='C:\Program Files\Pelmet\Pelmet.dll'
dll32_path='C:\Program Files (x86)\Pelmet\Pelmet.dll'
place_dll() {  # place_dll <build dir> <folder under drive_c>
  mkdir -p "$(drive_c)/$2"
  cp "$1/Pelmet.dll" "$(drive_c)/$2/"
}

# --- What the DLLs' own registration writes -------------------------------------
# Snapshots of Pelmet's registry entries go to $work/<name>.entries. What
# each registration must leave is computed from the values the packages are
# made from, for the registry views Wine gives each writer (wine_registry.py
# views), so that no expectation depends on what this host can run.
registration64=(native build-win64/dll "$dll64_path")
expected_registry() {  # expected_registry <snapshot name> <registration>...: $work/<name>.expected
  local name=$1
  shift
  registry expected "$WINEPREFIX" "$work/$name.entries" "$@" >"$work/$name.expected"
}
start_prefix reference64
place_dll build-win64 "Program Files/Pelmet"
check "regsvr32 of the 64-bit DLL" wine_run regsvr32 /s "$dll64_path"
stop_prefix
registry snapshot "$WINEPREFIX" >"$work/reference64.entries"
expected_registry reference64 "${registration64[@]}"
expect_same "the 64-bit DLL registers exactly what the packages write for it" \
  "$work/reference64.expected" "$work/reference64.entries"
if ((run32)); then
  start_prefix reference
  place_dll build-win32 "Program Files (x86)/Pelmet"
  place_dll build-win64 "Program Files/Pelmet"
  check "regsvr32 of the 32-bit DLL" wine_run32 'C:\windows\syswow64\regsvr32.exe' /s "$dll32_path"
  check "regsvr32 of the 64-bit DLL" wine_run regsvr32 /s "$dll64_path"
  stop_prefix
  registry snapshot "$WINEPREFIX" >"$work/reference.entries"
  expected_registry reference "${registration64[@]}" process build-win32/dll "$dll32_path"
  expect_same "the 32- and 64-bit DLLs register exactly what the packages write for them" \
    "$work/reference.expected" "$work/reference.entries"
fi
# Both DLLs from the x64 package: the 32-bit one through its 32-bit component.
registration_x64=("${registration64[@]}" package build-win32/dll "$dll32_path")

# --- The x64 package --------------------------------------------------------------
start_prefix x64
check "x64 package installs" msiexec install "$x64msi"
installed_alone() {  # installed_alone <build dir> <folder under drive_c>
  cmp -s "$1/Pelmet.dll" "$(drive_c)/$2/Pelmet.dll" && [[ $(ls "$(drive_c)/$2") == Pelmet.dll ]]
}
check "x64: the 64-bit DLL in Program Files\\Pelmet, alone" installed_alone build-win64 "Program Files/Pelmet"
check "x64: the 32-bit DLL in Program Files (x86)\\Pelmet, alone" \
  installed_alone build-win32 "Program Files (x86)/Pelmet"
expect_examples "x64" system32 "$(windows_path "$root/examples")"
((run32)) && expect_examples "x64" syswow64 "$(windows_path "$root/examples")"
expect_login "x64" system32 "$(windows_path "$root/examples")"
((run32)) && expect_login "x64" syswow64 "$(windows_path "$root/examples")"
expect_apartments "x64" build-win64
((run32)) && expect_apartments "x64, 32-bit" build-win32
stop_prefix
expect_product "x64" "$version"
registry snapshot "$WINEPREFIX" >"$work/x64.entries"
expected_registry x64 "${registration_x64[@]}"
expect_same "x64: the registry holds exactly the DLLs' registration, in both views" \
  "$work/x64.expected" "$work/x64.entries"
check "x64 package uninstalls" msiexec uninstall "$x64msi"
expect_nothing_left "x64 after msiexec /x"

# --- x86 package --------------------------------------------------------------------
# Where Windows is 64-bit it would share the type library keys with an x64
# product, so it refuses.
msiexec install "$x86msi" && status=0 || status=$?
# ERROR_INSTALL_FAILURE, 1603; an exit status keeps its low eight bits.
check "x86 package refused on 64-bit Windows (1603)" test "$status" -eq $((1603 % 256))
expect_nothing_left "x86 on 64-bit Windows"
x86_files() {
  mkdir -p "$work/x86-files"
  msiextract -C "$work/x86-files" "$x86msi" >/dev/null &&
    [[ $(cd "$work/x86-files" && find . -type f) == "./Program Files/Pelmet/Pelmet.dll" ]] &&
    cmp -s build-win32/Pelmet.dll "$work/x86-files/Program Files/Pelmet/Pelmet.dll"
}
check "x86: one file, the 32-bit DLL, in Program Files\\Pelmet" x86_files
x86_component() {  # one component, 32-bit (no msidbComponentAttributes64bit)
  msiinfo export "$x86msi" Component | tr -d '\r' |
    awk -F'\t' 'NR > 3 { n++; if (int($4 / 256) % 2) bad = 1 } END { exit bad || n != 1 }'
}
check "x86: one 32-bit component" x86_component
registry as-32bit-windows "$work/reference64.entries" >"$work/x86.expected.entries"
registry package "$x86msi" 'C:\Program Files' >"$work/x86.package.entries"
expect_same "x86: its registry entries are those of the 32-bit DLL's registration on 32-bit Windows" \
  "$work/x86.expected.entries" "$work/x86.package.entries"
if ((run32)); then
  start_prefix reference32 win32
  place_dll build-win32 "Program Files/Pelmet"
  # On 32-bit Windows the 32-bit DLL goes where the 64-bit one goes on 64-bit Windows.
  check "regsvr32 of the 32-bit DLL on 32-bit Windows" wine_run regsvr32 /s "$dll64_path"
  stop_prefix
  registry snapshot "$WINEPREFIX" >"$work/reference32.entries"
  start_prefix x86 win32
  check "x86 package installs on 32-bit Windows" msiexec install "$x86msi"
  check "x86: the 32-bit DLL in Program Files\\Pelmet" cmp -s build-win32/Pelmet.dll "$(drive_c)/Program Files/Pelmet/Pelmet.dll"
  expect_examples "x86" system32 "$(windows_path "$root/examples")"
  expect_login "x86" system32 "$(windows_path "$root/examples")"
  expect_apartments "x86" build-win32
  stop_prefix
  expect_product "x86" "$version"
  registry snapshot "$WINEPREFIX" >"$work/x86.entries"
  expect_same "x86: the registry holds exactly the DLL's own registration" "$work/reference32.entries" \
    "$work/x86.entries"
  check "x86 package uninstalls" msiexec uninstall "$x86msi"
  expect_nothing_left "x86 after msiexec /x"
fi

# --- Upgrade ------------------------------------------------------------------------
# The older version differs in its last non-zero field: 4.0.0.4 gives 4.0.0.3,
# a difference Windows Installer itself does not see.
older=$(python3 -c '
import sys
fields = [int(f) for f in sys.argv[1].split(".")]
last = max(i for i, f in enumerate(fields) if f)
fields[last] -= 1
print(".".join(map(str, fields)))' "$version")
echo "== an older package, $older"
PELMET_PACKAGE_VERSION=$older PELMET_PACKAGE_DIR=$work/older scripts/package.sh >"$work/older.log" 2>&1 ||
  { tail -20 "$work/older.log"; exit 1; }
start_prefix upgrade
check "Pelmet $older installs" msiexec install "$work/older/Pelmet-$older-x64.msi"
stop_prefix
expect_product "before the upgrade" "$older"
check "Pelmet $version installs over it" msiexec install "$x64msi"
stop_prefix
expect_product "after the upgrade" "$version"
registry snapshot "$WINEPREFIX" >"$work/upgrade.entries"
expected_registry upgrade "${registration_x64[@]}"
expect_same "after the upgrade the registry holds one registration" "$work/upgrade.expected" \
  "$work/upgrade.entries"
check "after the upgrade the 64-bit DLL is in place" \
  cmp -s build-win64/Pelmet.dll "$(drive_c)/Program Files/Pelmet/Pelmet.dll"
check "after the upgrade the 32-bit DLL is in place" \
  cmp -s build-win32/Pelmet.dll "$(drive_c)/Program Files (x86)/Pelmet/Pelmet.dll"
check "Pelmet $version uninstalls" msiexec uninstall "$x64msi"
expect_nothing_left "upgrade after msiexec /x"

# --- The zip ------------------------------------------------------------------------
unzip -Z1 "$zipfile" | sort >"$work/zip.names"
printf '%s\n' README.txt examples/PelmetForms.bas examples/forms.js examples/forms.vbs examples/login.js \
  examples/login.vbs examples/sample.html register.cmd unregister.cmd x64/Pelmet.dll x86/Pelmet.dll |
  sort >"$work/zip.expected"
expect_same "zip: the DLLs, the scripts, README.txt and the examples" "$work/zip.expected" "$work/zip.names"
zip_builds() {
  unzip -p "$zipfile" x64/Pelmet.dll | cmp -s - build-win64/Pelmet.dll &&
    unzip -p "$zipfile" x86/Pelmet.dll | cmp -s - build-win32/Pelmet.dll
}
check "zip: x64\\ and x86\\ hold the builds" zip_builds
windows_line_ends() {  # every line of every text file ends in CR LF
  local file
  for file in register.cmd unregister.cmd README.txt examples/forms.vbs examples/forms.js \
    examples/login.vbs examples/login.js examples/PelmetForms.bas examples/sample.html; do
    unzip -p "$zipfile" "$file" >"$work/text"
    [[ -s $work/text && $(grep -c $'\r$' "$work/text") -eq $(wc -l <"$work/text") ]] || return 1
  done
}
check "zip: text files have Windows line ends" windows_line_ends
readme_text() {  # docs/windows.md as it is, opening with installing
  unzip -p "$zipfile" README.txt | tr -d '\r' >"$work/readme"
  [[ $(grep -m1 '^## ' "$work/readme") == "## Install on Windows" ]] && cmp -s "$work/readme" docs/windows.md
}
check "zip: README.txt is docs/windows.md, opening with Install on Windows" readme_text
check "zip: the VBA example is a module" \
  grep -q '^Attribute VB_Name = "PelmetForms"' <(unzip -p "$zipfile" examples/PelmetForms.bas | head -1)

start_prefix zip
mkdir -p "$(drive_c)/Tools/Pelmet"
unzip -q "$zipfile" -d "$(drive_c)/Tools/Pelmet"
only=x64
((run32)) && only=
said() { grep -q "$1" "$work/cmd.out"; }
wine_run cmd /c 'C:\Tools\Pelmet\register.cmd' $only >"$work/cmd.out" 2>&1 && status=0 || status=$?
check "register.cmd $only succeeds" test "$status" -eq 0
check "register.cmd says it registered the 64-bit build" said 'x64.Pelmet.dll registered for 64-bit programs'
((run32)) && check "register.cmd says it registered the 32-bit build" said 'x86.Pelmet.dll registered for 32-bit programs'
expect_examples "zip" system32 'C:\Tools\Pelmet\examples'
((run32)) && expect_examples "zip" syswow64 'C:\Tools\Pelmet\examples'
expect_login "zip" system32 'C:\Tools\Pelmet\examples'
wine_run cmd /c 'C:\Tools\Pelmet\register.cmd' x32 >"$work/cmd.out" 2>&1 && status=0 || status=$?
check "register.cmd refuses an unknown build" test "$status" -eq 2
check "... and says so" said 'Unknown build "x32"'
stop_prefix
registry snapshot "$WINEPREFIX" >"$work/zip.entries"
names_unzipped_dll() {
  grep -Eiq '^software\\classes\\clsid\\\{[^}]*\}\\inprocserver32'$'\t''@=C:\\Tools\\Pelmet\\x64\\Pelmet\.dll$' \
    "$work/zip.entries"
}
check "zip: the class names the unzipped 64-bit DLL" names_unzipped_dll
wine_run cmd /c 'C:\Tools\Pelmet\unregister.cmd' $only >"$work/cmd.out" 2>&1 && status=0 || status=$?
check "unregister.cmd $only succeeds" test "$status" -eq 0
check "unregister.cmd says it unregistered the 64-bit build" said 'x64.Pelmet.dll unregistered for 64-bit programs'
stop_prefix
registry snapshot "$WINEPREFIX" >"$work/zip.unregistered.entries"
expect_same "zip: after unregister.cmd no registry entry is left" /dev/null "$work/zip.unregistered.entries"

unset WINEPREFIX WINELOADER WINEARCH
if ((failures)); then
  echo "== package tests FAILED ($failures)"
  exit 1
fi
echo "== package tests passed"
