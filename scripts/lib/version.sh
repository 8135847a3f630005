# The version of Pelmet: the one of project() in the top-level CMakeLists.txt.

pelmet_version() {  # pelmet_version <repository root>
  local version
  version=$(sed -n 's/^project(Pelmet VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$1/CMakeLists.txt")
  if [[ ! $version =~ ^[0-9]+(\.[0-9]+){1,3}$ ]]; then
    echo "no project(Pelmet VERSION ...) in $1/CMakeLists.txt" >&2
    return 1
  fi
  echo "$version"
}
