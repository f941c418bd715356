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
  poppler-utils cups-daemon cups-client cups-filters-core-drivers libcups2-dev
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

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the intake suite (serial port, log file, receive worker: the code that
# runs threads of its own) under ThreadSanitizer. Warnings are errors in the
# plain build; instrumented builds make GCC warn inside the standard library,
# so they are not here.
sanitizer_tests() {
  local supp=$PWD/tests/sanitizers
  (
    export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    build build-asan -DKVZ_SANITIZE=address,undefined
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
  )
  (
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp
    build build-tsan -DKVZ_SANITIZE=thread -- test_intake
    (cd build-tsan/tests && QT_QPA_PLATFORM=offscreen ./test_intake --gtest_brief=1)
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
