#!/usr/bin/env bash
# Builds the Windows release files into dist/ (<version> is the project's,
# from CMakeLists.txt):
#
#   Pelmet-<version>-x64.msi  64-bit Windows: both DLLs, each registered in its own registry view
#   Pelmet-<version>-x86.msi  32-bit Windows: the 32-bit DLL
#   Pelmet-<version>.zip      x64\Pelmet.dll, x86\Pelmet.dll, register.cmd, unregister.cmd,
#                             README.txt (docs/windows.md), examples\
#
# The DLLs are built in build-win32 and build-win64 as scripts/test_dll.sh
# builds them; the packages with wixl from packaging/Pelmet.wxs, their
# registration generated from the type libraries of those builds.
# scripts/test_package.sh installs and checks what this makes.
#
# PELMET_PACKAGE_VERSION and PELMET_PACKAGE_DIR give another version and
# output folder (the upgrade test makes an older package with them).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source "$root/scripts/lib/packages.sh"
source "$root/scripts/lib/version.sh"
ensure_packages g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools libwine-dev cmake ninja-build \
  python3 wixl msitools zip

project_version=$(pelmet_version "$root")
version=${PELMET_PACKAGE_VERSION:-$project_version}
out=${PELMET_PACKAGE_DIR:-$root/dist}
# Windows Installer reads the first three fields as at most 255.255.65535.
IFS=. read -r major minor build _ <<<"$version"
if ((major > 255 || minor > 255 || ${build:-0} > 65535)); then
  echo "version $version does not fit an installer package (255.255.65535)" >&2
  exit 1
fi

source "$root/scripts/lib/windows_build.sh"
build_windows build-win32 i686-w64-mingw32
build_windows build-win64 x86_64-w64-mingw32

stage=$root/build-package
rm -rf "$stage"
mkdir -p "$stage/x64" "$stage/x86"
cp build-win64/Pelmet.dll "$stage/x64/"
cp build-win32/Pelmet.dll "$stage/x86/"
for dll in "$stage"/x64/Pelmet.dll "$stage"/x86/Pelmet.dll; do
  file_version=$(python3 packaging/pe_version.py "$dll")
  if [[ $file_version != "$project_version"* ]]; then
    echo "$dll has version $file_version, the project $project_version" >&2
    exit 1
  fi
done

echo "== Pelmet-$version-x64.msi and Pelmet-$version-x86.msi"
python3 packaging/com_registration.py build-win64/dll "$stage/registry64.wxi"
python3 packaging/com_registration.py build-win32/dll "$stage/registry32.wxi"
make_msi() {  # make_msi <platform>
  local platform=$1 msi="$stage/Pelmet-$version-$1.msi"
  # wixl takes sources relative to the working folder.
  (cd "$stage" && wixl -a "$platform" -o "$msi" -D Platform="$platform" -D Version="$version" \
    -D Dll64=x64/Pelmet.dll -D Dll32=x86/Pelmet.dll \
    -D Registry64=registry64.wxi -D Registry32=registry32.wxi "$root/packaging/Pelmet.wxs")
  # wixl leaves the DLLs unversioned (and hashes them, as one does unversioned
  # files): give each its version, so that Windows Installer replaces files by
  # their versions.
  local file dll
  for file in Pelmet64Dll Pelmet32Dll; do
    dll=$stage/x64/Pelmet.dll
    [[ $file == Pelmet32Dll ]] && dll=$stage/x86/Pelmet.dll
    if msiinfo export "$msi" File | cut -f1 | grep -qx "$file"; then
      msibuild "$msi" -q "UPDATE File SET Version = '$(python3 packaging/pe_version.py "$dll")' WHERE File = '$file'" \
        -q "DELETE FROM MsiFileHash WHERE File_ = '$file'"
    fi
  done
  # Windows Installer ignores the fourth version field, so a package whose
  # version differs from the installed one only there counts as the same
  # version and would be installed beside it. The upgrade search includes
  # its upper bound (msidbUpgradeAttributesVersionMaxInclusive) so that such
  # a package replaces the installed one.
  local upgrade_code
  upgrade_code=$(msiinfo export "$msi" Property | awk -F'\t' '$1 == "UpgradeCode" {print toupper($2)}' | tr -d '\r')
  msibuild "$msi" -q "DELETE FROM Upgrade WHERE ActionProperty = 'WIX_UPGRADE_DETECTED'" \
    -q "INSERT INTO Upgrade (UpgradeCode, VersionMax, Attributes, ActionProperty) VALUES ('$upgrade_code', '$version', 513, 'WIX_UPGRADE_DETECTED')"
}
make_msi x64
make_msi x86

echo "== Pelmet-$version.zip"
zipdir=$stage/zip
mkdir -p "$zipdir/x64" "$zipdir/x86" "$zipdir/examples"
cp "$stage/x64/Pelmet.dll" "$zipdir/x64/"
cp "$stage/x86/Pelmet.dll" "$zipdir/x86/"
cp packaging/register.cmd packaging/unregister.cmd "$zipdir/"
cp examples/forms.vbs examples/forms.js examples/login.vbs examples/login.js examples/PelmetForms.bas \
  examples/sample.html "$zipdir/examples/"
# The Windows manual, which opens with installing.
cp docs/windows.md "$zipdir/README.txt"
if [[ $(grep -m1 '^## ' "$zipdir/README.txt") != "## Install on Windows" ]]; then
  echo 'docs/windows.md does not open with "## Install on Windows"' >&2
  exit 1
fi
# Text files get Windows line ends (zip -l); the DLLs go in as they are.
(cd "$zipdir" && zip -q -X "$stage/Pelmet-$version.zip" x64/Pelmet.dll x86/Pelmet.dll &&
  zip -q -X -l "$stage/Pelmet-$version.zip" register.cmd unregister.cmd README.txt examples/*)

mkdir -p "$out"
rm -f "$out"/Pelmet-*.msi "$out"/Pelmet-*.zip
cp "$stage/Pelmet-$version-x64.msi" "$stage/Pelmet-$version-x86.msi" "$stage/Pelmet-$version.zip" "$out/"
echo "== packages in $out:"
(cd "$out" && ls -l Pelmet-*)
