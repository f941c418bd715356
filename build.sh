#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./build.sh run  [viewer options]  install what is missing, build, start the viewer
#   ./build.sh test                   install what is missing, build, run every test
#   ./build.sh windows-test           install what is missing, run the Windows step of test alone
#   ./build.sh windows-qt             install what is missing, build Qt for Windows into the cache
#   ./build.sh package                install what is missing, build, make the Debian package
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  cmake make g++ ccache pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-translations-l10n libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  clang libclang-rt-14-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-urw-base35
  poppler-utils cups-daemon cups-client cups-filters-core-drivers libcups2-dev
  g++-mingw-w64-x86-64-posix wine64 googletest ninja-build dpkg-dev xz-utils xvfb xauth
  dpkg-dev file lintian desktop-file-utils appstream shared-mime-info libfile-mimeinfo-perl librsvg2-bin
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

# The half that links no Qt (model/, the record parser, the store file and
# data, the standard-library part of support/) built as 64-bit Windows
# programs with MinGW-w64, GoogleTest built from its sources with the same
# compiler, and the test programs run under wine64 with a Windows
# installation of their own in build-windows/wine (see the toolchain file).
# With Qt for Windows in the cache, then the whole program (build-windows-qt/)
# and every test program of it, each under tests/windows/host_relay.py (wine's
# COM ports backed by pseudo-terminals); the tests that cannot run there are
# listed as disabled (tests/CMakeLists.txt, kvz_not_on_windows).
windows_tests() {
  local started
  started=$(date +%s)
  build build-windows --toolchain cmake/x86_64-w64-mingw32.cmake -DKVZ_QT=OFF -DKVZ_WERROR=ON \
    -DKVZ_GOOGLETEST_SOURCE=/usr/src/googletest
  # One program at a time: the programs share one Windows installation,
  # and tests of serial ports one pool of COM port numbers.
  ctest --test-dir build-windows --output-on-failure -j1
  if windows_qt_prefix >/dev/null; then
    build_windows_qt
    ctest --test-dir build-windows-qt --output-on-failure -j1
  else
    echo "windows-test: Qt for Windows is not in the cache: the whole program and its tests were skipped" \
         "(./build.sh windows-qt builds it)"
  fi
  echo "windows-test: $(( ($(date +%s) - started) / 60 )) min"
}

# Qt for Windows from the cache (./build.sh windows-qt); fails when it is not there.
windows_qt_prefix() {
  local prefix
  prefix=$(cmake/windows-qt.sh --prefix)
  [ -f "$prefix/.complete" ] && echo "$prefix"
}

# build-windows-qt [cmake options...] [-- targets...]: the whole program for
# Windows with Qt from the cache, MinGW's runtime as DLLs beside it.
build_windows_qt() {
  local qt
  qt=$(windows_qt_prefix)
  build build-windows-qt --toolchain "$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/x86_64-w64-mingw32.cmake" -DKVZ_MINGW_SHARED_RUNTIME=ON \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DKVZ_WERROR=ON -DKVZ_GOOGLETEST_SOURCE=/usr/src/googletest "$@"
}

# The Debian package of the programs built in build/ (CPack's DEB generator);
# prints the package's path.
build_package() {
  build build -DKVZ_WERROR=ON -- kvzview kvztool kvz_install_files >&2
  rm -f build/kvzview_*.deb
  (cd build && cpack -G DEB >&2)
  ls build/kvzview_*.deb
}

# The package as a user's machine would take it: lintian without errors, the
# desktop entry and the AppStream data valid, the programs running from the
# package's files unpacked into a temporary root, and both file types
# resolved from the package's MIME data, by name and by content.
package_checks() {
  local deb=$1 root
  root=$(mktemp -d)
  # shellcheck disable=SC2064
  trap "rm -rf '$root'" RETURN
  lintian --fail-on error "$deb"
  dpkg -x "$deb" "$root"
  desktop-file-validate "$root"/usr/share/applications/*.desktop
  appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
  for icon in "$root"/usr/share/icons/hicolor/scalable/*/*.svg; do
    rsvg-convert -w 48 -h 48 "$icon" -o "$root/icon.png"
  done
  "$root/usr/bin/kvzview" --version
  "$root/usr/bin/kvztool" convert samples/sample.txt "$root/DAT_201408170000.DAT" >/dev/null
  "$root/usr/bin/kvztool" import "$root/KVZ.DAT" "$root/DAT_201408170000.DAT" --customer 需要家 >/dev/null
  cp "$root/KVZ.DAT" "$root/KVZ.kzv"
  mkdir -p "$root/xdg/mime/packages"
  cp "$root"/usr/share/mime/packages/*.xml "$root/xdg/mime/packages/"
  XDG_DATA_HOME="$root/xdg" update-mime-database "$root/xdg/mime"
  local file expected found
  # The data file and KVZ.DAT by their signatures, beside the system's own types.
  for file in DAT_201408170000.DAT:application/x-kvzview-measurement KVZ.DAT:application/x-kvzview-store \
              KVZ.kzv:application/x-kvzview-store; do
    expected=${file#*:}
    found=$(XDG_DATA_HOME="$root/xdg" mimetype --brief "$root/${file%%:*}")
    if [ "$found" != "$expected" ]; then
      echo "package: ${file%%:*} is $found, not $expected" >&2
      return 1
    fi
  done
  echo "package checks passed: $deb"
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
    windows_tests
    deb=$(build_package)
    package_checks "$deb"
    sanitizer_tests
    if [ -x fuzz/run.sh ]; then
      fuzz/run.sh 30
    fi
    ;;
  windows-test)
    install_missing
    windows_tests
    ;;
  package)
    install_missing
    build_package
    ;;
  windows-qt)
    install_missing
    cmake/windows-qt.sh
    ;;
  *)
    echo "usage: $0 run|test|windows-test|windows-qt|package" >&2
    exit 2
    ;;
esac
