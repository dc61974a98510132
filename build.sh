#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs the demo or the tests.
#   ./build.sh demo            build and run the demonstration
#   ./build.sh test            build and run the test suite
#   ./build.sh test --sanitize the same under AddressSanitizer and UBSan
#   ./build.sh test --thread   the threaded tests under ThreadSanitizer
#   ./build.sh fuzz [SECONDS [JOBS]]  build the libFuzzer targets (clang); run each that long,
#                              JOBS at a time
#   ./build.sh bench           build and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ clang libclang-rt-14-dev valgrind pkg-config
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
    # The tour's export, as another program shows it.
    if [ -s out/pxr-host-exportado.xls ] && command -v soffice >/dev/null; then
      soffice --headless --convert-to pdf --outdir out out/pxr-host-exportado.xls >/dev/null 2>&1 &&
        echo "out/pxr-host-exportado.pdf: the exported workbook as LibreOffice shows it"
    fi
    ;;
  test)
    install_packages
    werror=OFF; [ "${CI:-}" = true ] && werror=ON
    if [ "${1:-}" = --thread ]; then
      # ThreadSanitizer on what runs on more than one thread: the tab-loading worker, the
      # synchronised calls, several controls in one process.
      cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPXR_TSAN=ON \
        -DPXR_BUILD_BENCH=OFF
      cmake --build build-tsan --target pxr_ui_tests test_planilha_activex
      export TSAN_OPTIONS="suppressions=$PWD/tests/tsan_suppressions.txt halt_on_error=1 second_deadlock_stack=1"
      QT_QPA_PLATFORM=offscreen build-tsan/tests/ui/pxr_ui_tests --gtest_filter='Sync*'
      QT_QPA_PLATFORM=offscreen build-tsan/tests/planilha_activex/test_planilha_activex \
        --gtest_filter='Filtrar*:DemoFilter*:PlanilhaSurface*'
    elif [ "${1:-}" = --sanitize ]; then
      install_node_tools build-asan
      configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DPXR_SANITIZE=ON -DPXR_WERROR=$werror -DPXR_BUILD_BENCH=OFF
      # The server tests load the ODBC driver, which is not built with the sanitizers.
      # LeakSanitizer's own tracer now and then dies at a program's exit (a fault of the runtime,
      # not of the test): a failed test gets one more run.
      ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE 'slow|postgres' --repeat until-pass:2
    else
      install_node_tools build
      configure_and_build build -DPXR_WERROR=$werror
      ctest --test-dir build --output-on-failure -j "$jobs"
    fi
    ;;
  fuzz)
    install_packages
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPXR_FUZZ=ON -DPXR_BUILD_TESTS=OFF -DPXR_BUILD_BENCH=OFF
    cmake --build build-fuzz --target pxr_fuzz_targets
    # With a number of seconds, each target runs that long from its seeds in fuzz/corpus/ (JOBS of
    # them at once, one by default); new inputs go to a scratch folder, the seeds stay as they are.
    if [ -n "${1:-}" ]; then
      seconds=$1
      jobs=${2:-1}
      mkdir -p build-fuzz/logs
      run_target() {
        local name=$1 work status=0
        work=$(mktemp -d)
        ASAN_OPTIONS=fast_unwind_on_malloc=0 LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan_suppressions.txt \
          "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=build-fuzz/logs/ \
          "$work" "fuzz/corpus/$name" >"build-fuzz/logs/$name.log" 2>&1 || status=$?
        rm -rf "$work"
        if [ "$status" = 0 ]; then
          echo "fuzz_$name: $(grep -E '^stat::number_of_executed_units' "build-fuzz/logs/$name.log" | awk '{print $2}') runs," \
               "$(grep -oE 'cov: [0-9]+' "build-fuzz/logs/$name.log" | tail -n 1), clean"
        else
          tail -n 40 "build-fuzz/logs/$name.log" >&2
          echo "fuzz_$name failed; the input is in build-fuzz/logs/" >&2
          return 1
        fi
      }
      failed=0
      running=0
      for target in build-fuzz/fuzz/fuzz_*; do
        if ((running >= jobs)); then
          wait -n || failed=1
          running=$((running - 1))
        fi
        run_target "${target##*/fuzz_}" &
        running=$((running + 1))
      done
      while ((running > 0)); do
        wait -n || failed=1
        running=$((running - 1))
      done
      exit "$failed"
    fi
    ;;
  bench)
    install_packages
    configure_and_build build -DCMAKE_BUILD_TYPE=Release
    for b in build/bench/bench_*; do "$b" "$@"; done
    ;;
  *)
    echo "usage: $0 demo|test [--sanitize|--thread]|fuzz [SECONDS [JOBS]]|bench" >&2
    exit 2
    ;;
esac
