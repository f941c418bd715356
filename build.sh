#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./build.sh run  [viewer options]  install what is missing, build, start the viewer
#   ./build.sh test                   install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  cmake make g++ ccache pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-translations-l10n libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  clang libclang-rt-14-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-urw-base35
  poppler-utils cups-daemon cups-client cups-filters-core-drivers
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# build DIR [cmake options...] [-- targets...]
build() {
  local dir=$1
  shift
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  targets=("$@")
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}"
  else
    cmake --build "$dir" -j"$(nproc)"
  fi
}

# The tests of the code without a window (model, parser, store and their
# files) once more under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the serial-port and log-file tests, whose threads meet through the standard
# library, under ThreadSanitizer. (The
# receive worker's tests are left out: they join through QThread, which the
# uninstrumented Qt library hides from ThreadSanitizer, so every join is
# reported as a race.) Warnings are errors in the plain build; instrumented
# builds make GCC warn inside the standard library, so they are not here.
sanitizer_tests() {
  local supp=$PWD/tests/sanitizers
  (
    export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$supp/lsan.supp
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    local suites=(test_model test_parser test_store)
    build build-asan -DKVZ_SANITIZE=address,undefined -- "${suites[@]}"
    for t in "${suites[@]}"; do (cd build-asan/tests && QT_QPA_PLATFORM=offscreen "./$t" --gtest_brief=1); done
  )
  (
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp
    build build-tsan -DKVZ_SANITIZE=thread -- test_intake
    ctest --test-dir build-tsan --output-on-failure -j"$(nproc)" -R '^(CxComPort|CxLogFile)'
  )
}

case "${1:-}" in
  run)
    shift
    install_missing
    build build
    if [ -x build/app/kvzview ]; then
      exec build/app/kvzview "$@"
    else
      exec build/tools/kvztool parse samples/sample.txt
    fi
    ;;
  test)
    install_missing
    build build -DKVZ_WERROR=ON
    ctest --test-dir build --output-on-failure -j"$(nproc)"
    sanitizer_tests
    if [ -x fuzz/run.sh ]; then
      fuzz/run.sh 30
    fi
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
