#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs the demo or the tests.
#   ./build.sh demo            build and run the demonstration
#   ./build.sh test            build and run the test suite
#   ./build.sh test --sanitize the same under AddressSanitizer and UBSan
#   ./build.sh fuzz            build the libFuzzer targets (clang)
#   ./build.sh bench           build and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ clang pkg-config
          libgtest-dev libgmock-dev libbenchmark-dev
          libsqlite3-dev libsodium-dev libgsf-1-dev nlohmann-json3-dev libcli11-dev qt6-base-dev
          libreoffice-calc-nogui gnumeric python3-xlrd python3-xlwt python3-openpyxl libxlsxwriter-dev nodejs
          unixodbc-dev postgresql odbc-postgresql qtkeychain-qt6-dev)

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
  fi
}

# SheetJS, one of the programs the workbook interoperability tests compare with, comes from npm.
# Debian's nodejs needs its npm package; a nodejs that brings its own npm conflicts with it.
install_node_tools() {
  local dir=$1
  [ -f "$dir/node/node_modules/xlsx/package.json" ] && return
  if ! command -v npm >/dev/null; then
    local sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y npm
  fi
  mkdir -p "$dir/node"
  npm install --no-audit --no-fund --prefix "$dir/node" xlsx@0.18.5 ||
    echo "SheetJS could not be installed; the tests that need it will be skipped" >&2
}

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir"
}

jobs=$(nproc)
cmd=${1:-test}
shift || true
case "$cmd" in
  demo)
    install_packages
    configure_and_build build -DCMAKE_BUILD_TYPE=Release
    ./build/tools/pxr-demo-db/pxr-demo-db --force build/demo.db
    # The host finds the controls as hosts do, by programmatic id in the user's registry.
    ./build/apps/pxr-host/pxr-host --register
    # Opens the monthly income statement (103) in the main control, the month result (201) in
    # the earlier query control and three yearly tabs of "Indicadores" in the cell-detail
    # control, logged on as the demo user (a logon given here is never saved). Without a
    # display the host runs its scripted tour instead and writes one picture per step into out/.
    ./build/apps/pxr-host/pxr-host --logon "demo/demo@$PWD/build/demo.db" --planilha 103 --consulta 201 \
      --parametro "102;2008;101,103,202"
    ;;
  test)
    install_packages
    werror=OFF; [ "${CI:-}" = true ] && werror=ON
    if [ "${1:-}" = --sanitize ]; then
      install_node_tools build-asan
      configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DPXR_SANITIZE=ON -DPXR_WERROR=$werror -DPXR_BUILD_BENCH=OFF
      # The server tests load the ODBC driver, which is not built with the sanitizers.
      ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE 'slow|postgres'
    else
      install_node_tools build
      configure_and_build build -DPXR_WERROR=$werror
      ctest --test-dir build --output-on-failure -j "$jobs"
    fi
    ;;
  fuzz)
    install_packages
    CC=clang CXX=clang++ configure_and_build build-fuzz -DPXR_FUZZ=ON -DPXR_BUILD_TESTS=OFF -DPXR_BUILD_BENCH=OFF
    ;;
  bench)
    install_packages
    configure_and_build build -DCMAKE_BUILD_TYPE=Release
    for b in build/bench/bench_*; do "$b" "$@"; done
    ;;
  *)
    echo "usage: $0 demo|test [--sanitize]|fuzz|bench" >&2
    exit 2
    ;;
esac
