#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./build.sh run  [viewer options]  install what running needs, build the two programs, start the viewer
#   ./build.sh test                   install what is missing, build, run every test
#   ./build.sh windows-test           install what is missing, run the Windows step of test alone
#   ./build.sh windows-qt             install what is missing, build Qt for Windows into the cache
#   ./build.sh windows-package        install what is missing, build the Windows installer (needs that Qt)
#   ./build.sh package                install what is missing, build, make the Debian package
set -euo pipefail
cd "$(dirname "$0")"

# What building and running the viewer and kvztool need.
run_packages=(
  cmake make g++ ccache
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-translations-l10n libgl-dev
  nlohmann-json3-dev libcups2-dev
  fonts-ipafont-gothic fonts-urw-base35
)
# What the tests, benchmarks, sanitizer and fuzzer runs, the Windows step
# and the package checks need besides.
test_packages=(
  pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-ipafont-mincho
  poppler-utils cups-daemon cups-client cups-filters-core-drivers
  g++-mingw-w64-x86-64-posix wine64 googletest ninja-build dpkg-dev xz-utils xvfb xauth
  file lintian desktop-file-utils appstream shared-mime-info libfile-mimeinfo-perl librsvg2-bin
  nsis icoutils
)

# The per-user folder the viewer keeps its profile, logs and store in when
# installed; ./build.sh run starts it there too, so that the store never
# lives inside build/.
user_home=${KVZVIEW_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/KVZView}

installed() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || return 1
  done
}

# install_missing PACKAGES...
install_missing() {
  local missing=() p
  for p in "$@"; do
    installed "$p" || missing+=("$p")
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

# The half that links no Qt (base/, model/, the record parser, the store
# file and data) built as 64-bit Windows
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
    # kvztool of the Linux build prints the pages the Windows build's must match.
    build build -DKVZ_WERROR=ON -- kvztool
    windows_package_checks "$(build_windows_package)"
  else
    echo "windows-test: Qt for Windows is not in the cache: the whole program, its tests and its installer were skipped" \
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
    -DKVZ_QT_SOURCE_DIR="$(cmake/windows-qt.sh --source)" \
    -DKVZ_WERROR=ON -DKVZ_GOOGLETEST_SOURCE=/usr/src/googletest "$@"
}

# The Windows installer (NSIS) of the programs built in build-windows-qt/;
# prints its path.
build_windows_package() {
  build_windows_qt -- kvz_windows_installer >&2
  ls build-windows-qt/kvzview-*-setup.exe
}

# The installer as an administrator runs it, under wine64 in a Windows
# installation of its own: silent install into Program Files, the programs
# run from there (kvztool's PDF of the sample reads as the Linux build's but
# for the date line), .kzv and the Start menu entry in place; then the
# silent uninstall leaves no program file, entry or association and keeps
# what a user put in the folder.
windows_package_checks() {
  local setup=$1 dir
  dir=$(mktemp -d)
  # shellcheck disable=SC2064
  trap "rm -rf '$dir'" RETURN
  (
    set -euo pipefail
    # Wine names files in the locale's character set: the Start menu entry
    # ゾルテカビュー.lnk needs UTF-8, whatever the caller's locale.
    export WINEPREFIX=$dir/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= LANG=C.UTF-8
    local wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver
    local program="$WINEPREFIX/drive_c/Program Files/KVZView"
    local menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ゾルテカビュー.lnk"
    local classes='HKLM\Software\Classes'
    fail() { echo "windows package: $*" >&2; exit 1; }
    trap '"$wineserver" -k 2>/dev/null || true' EXIT

    # The installer and uninstaller hand their work to other processes and
    # return at once: wineserver -w waits until the prefix is idle.
    "$wine" "$setup" /S
    "$wineserver" -w
    local file
    for file in kvzview.exe kvztool.exe uninstall.exe qt.conf Qt6Core.dll libstdc++-6.dll \
                plugins/platforms/qwindows.dll plugins/platforms/qoffscreen.dll \
                plugins/styles/qwindowsvistastyle.dll \
                translations/qtbase_ja.qm licenses/KVZView.txt licenses/Qt/LGPL-3.0-only.txt licenses/Qt/SOURCE.txt; do
      [ -f "$program/$file" ] || fail "$file was not installed"
    done
    [ -f "$menu" ] || fail "no Start menu entry"
    "$wine" reg query "$classes\.kzv" /ve | grep -q KVZView.Document || fail ".kzv is not associated"
    "$wine" reg query "$classes\KVZView.Document\shell\open\command" /ve | grep -qF 'KVZView\kvzview.exe" "%1"' \
      || fail "a .kzv does not open in the viewer"

    local version expected
    expected=$(sed -n 's/^project(KVZView VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
    version=$("$wine" 'C:\Program Files\KVZView\kvzview.exe' --version | tr -d '\r')
    grep -qF "$expected" <<<"$version" || fail "kvzview.exe --version said: $version, not $expected"
    # The sample as a measurement data file, printed by each build; the
    # Windows one with the fonts of the Linux build in the system's Fonts
    # folder, as a Japanese Windows has its own there.
    cp /usr/share/fonts/opentype/ipafont-gothic/*.ttf /usr/share/fonts/opentype/ipafont-mincho/*.ttf \
       "$WINEPREFIX/drive_c/windows/Fonts/"
    local tool='C:\Program Files\KVZView\kvztool.exe'
    cp samples/sample.txt "$dir/sample.txt"
    "$wine" "$tool" convert "Z:$dir/sample.txt" "Z:$dir/windows.DAT" >/dev/null || fail "kvztool.exe convert failed"
    "$wine" "$tool" print "Z:$dir/windows.DAT" "Z:$dir/windows.pdf" >/dev/null || fail "kvztool.exe print failed"
    build/tools/kvztool convert samples/sample.txt "$dir/linux.DAT" >/dev/null
    build/tools/kvztool print "$dir/linux.DAT" "$dir/linux.pdf" >/dev/null
    # The text in the order it was drawn, without the spaces pdftotext puts
    # in by the glyphs' positions (the fonts' widths differ between the
    # platforms). Every page's top line is the day of printing and the page
    # number.
    local pdf
    for pdf in windows linux; do
      pdftotext -raw "$dir/$pdf.pdf" - | sed -E 's|[0-9]{4}/[0-9]{2}/[0-9]{2} (\([0-9]+/[0-9]+\))|DAY \1|' |
        tr -d '[:space:]' | fold -w 60 >"$dir/$pdf.txt"
    done
    diff -u "$dir/linux.txt" "$dir/windows.txt" >&2 || fail "the printed pages differ from the Linux build's"

    # An update over the installed version: the old version's files go
    # (its uninstaller), the new ones come, a folder the user put there stays.
    # A value only the old version's uninstaller removes (with its key) shows
    # that it ran.
    local uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KVZView'
    "$wine" reg add "$uninstall_key" /v OldVersionMark /d 1 /f >/dev/null
    mkdir "$program/kept"
    "$wine" "$setup" /S
    "$wineserver" -w
    ! "$wine" reg query "$uninstall_key" /v OldVersionMark >/dev/null 2>&1 || fail "an update left the old version's files"
    for file in kvzview.exe kvztool.exe uninstall.exe Qt6Core.dll plugins/platforms/qwindows.dll kept; do
      [ -e "$program/$file" ] || fail "$file is missing after an update"
    done
    "$wine" reg query "$classes\.kzv" /ve | grep -q KVZView.Document || fail ".kzv is not associated after an update"
    "$wine" 'C:\Program Files\KVZView\uninstall.exe' /S
    "$wineserver" -w
    [ "$(cd "$program" && find . -mindepth 1)" = ./kept ] || fail "the uninstaller left: $(cd "$program" && find . -mindepth 1 | grep -v '^./kept$' | head)"
    [ ! -e "$menu" ] || fail "the Start menu entry is still there"
    ! "$wine" reg query "$classes\KVZView.Document" >/dev/null 2>&1 || fail "the file type is still registered"
    echo "windows package checks passed: $setup"
  )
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

# A store that an earlier ./build.sh run kept in the program's own folder
# (build/app) is copied to the per-user folder once, before anything there
# exists; the old folder is left as it was.
adopt_build_home() {
  local old=build/app
  if [ ! -f "$old/DATA/KVZ.DAT" ] || [ -e "$user_home/DATA/KVZ.DAT" ]; then
    return 0
  fi
  mkdir -p "$user_home"
  cp -a "$old/DATA" "$user_home/"
  if [ -f "$old/kvzview.INI" ] && [ ! -e "$user_home/kvzview.INI" ]; then
    cp -a "$old/kvzview.INI" "$user_home/"
  fi
  echo "The store of $old/DATA was copied to $user_home/DATA; $old is left as it was." >&2
}

install_all() {
  install_missing "${run_packages[@]}" "${test_packages[@]}"
}

case "${1:-}" in
  run)
    shift
    install_missing "${run_packages[@]}"
    # The tests and benchmarks stay configured where their tools are there.
    tests=()
    installed libgtest-dev libgmock-dev libbenchmark-dev python3 || tests=(-DKVZ_TESTS=OFF)
    build build "${tests[@]}" -- kvzview kvztool
    adopt_build_home
    exec build/app/kvzview --home "$user_home" "$@"
    ;;
  test)
    install_all
    build build -DKVZ_WERROR=ON -DKVZ_TESTS=ON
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
    install_all
    windows_tests
    ;;
  package)
    install_all
    build_package
    ;;
  windows-qt)
    install_all
    cmake/windows-qt.sh
    ;;
  windows-package)
    install_all
    if ! windows_qt_prefix >/dev/null; then
      echo "windows-package: Qt for Windows is not in the cache (./build.sh windows-qt builds it)" >&2
      exit 1
    fi
    build_windows_package
    ;;
  *)
    echo "usage: $0 run|test|windows-test|windows-qt|windows-package|package" >&2
    exit 2
    ;;
esac
