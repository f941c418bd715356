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

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j"$(nproc)"
}

case "${1:-}" in
  run)
    shift
    install_missing
    build
    if [ -x build/app/kvzview ]; then
      exec build/app/kvzview "$@"
    else
      exec build/tools/kvztool parse samples/sample.txt
    fi
    ;;
  test)
    install_missing
    build
    ctest --test-dir build --output-on-failure -j"$(nproc)"
    if [ -x fuzz/run.sh ]; then
      fuzz/run.sh 30
    fi
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
