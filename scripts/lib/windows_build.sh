# Builds Pelmet.dll and the Wine test clients for one Windows target with
# MinGW-w64. Needs $root, the repository. Extra CMake arguments:
# PELMET_DLL_CMAKE_ARGS.
build_windows() {  # build_windows <dir> <triple>
  local dir=$1 triple=$2
  echo "== building $dir/Pelmet.dll ($triple)"
  mkdir -p "$root/$dir"
  # shellcheck disable=SC2086
  cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$triple.cmake" \
    -DPELMET_BUILD_TOOL=OFF -DPELMET_BUILD_TESTS=OFF -DPELMET_BUILD_DLL=ON \
    -DPELMET_BUILD_DLL_CLIENTS=ON ${PELMET_DLL_CMAKE_ARGS:-} >"$root/$dir/configure.log" 2>&1 ||
    { cat "$root/$dir/configure.log"; return 1; }
  cmake --build "$root/$dir" >"$root/$dir/build.log" || { cat "$root/$dir/build.log"; return 1; }
}
