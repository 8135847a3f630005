# Installs the named Debian packages that are missing; does nothing when all are there.
ensure_packages() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Lets apt install the packages of another architecture (i386, for 32-bit Wine).
ensure_architecture() {
  dpkg --print-foreign-architectures | grep -qx "$1" && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo dpkg --add-architecture "$1"
}

# What the native build needs.
NATIVE_PACKAGES=(g++ cmake make libgtest-dev libcli11-dev nlohmann-json3-dev libcurl4-openssl-dev curl python3 openssl publicsuffix)

# Web archives: zlib for the tool's gzip reading; wget makes the archives the
# tests read; the Dask recipe's test runs a cluster of Dask distributed; GNU
# time measures the archive's peak memory in the growth check.
NATIVE_PACKAGES+=(zlib1g-dev wget python3-distributed time)

# Configures and builds the native tree in $1.
build_native() {
  local dir="$1"
  shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
