#!/usr/bin/env bash
# Qt for 64-bit Windows (MinGW-w64), built from Debian's own qtbase source
# package, the same version as the Linux Qt we build with. The result is
# cached outside the repository, keyed by the Qt version and the configure
# options; running this again resumes an interrupted build.
#   cmake/windows-qt.sh          build (or resume) and install into the cache
#   cmake/windows-qt.sh --prefix print the cache folder the current options use
#   cmake/windows-qt.sh --source print the Qt source folder it is built from
#                                (its licences and Debian's copyright file)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache_root=${KVZ_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kvzview}

qt_version=6.4.2
# Debian's source version of the Linux Qt (apt's candidate when not installed).
debian_version=$(apt-cache policy qt6-base-dev | sed -n 's/^ *Candidate: *//p')

# Everything that changes the built libraries is in this list and so in the key.
configure_options=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DKVZ_MINGW_SHARED_RUNTIME=ON
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_EXAMPLES=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_tabletevent=OFF
)
# The compilers come from the toolchain file, named by it and not keyed: its
# other settings concern our own programs.
key=$( (echo "$debian_version"; printf '%s\n' "${configure_options[@]}") | sha256sum | cut -c1-12)
prefix=$cache_root/qt-$qt_version-mingw64-$key

work=$cache_root/work-$key
case "${1:-}" in
  --prefix) echo "$prefix"; exit 0 ;;
  --source) echo "$work/src"; exit 0 ;;
esac
if [ -f "$prefix/.complete" ]; then
  echo "Qt for Windows is in the cache: $prefix"
  exit 0
fi

started=$(date +%s)
mkdir -p "$work"
echo "Qt $qt_version ($debian_version) for Windows: building in $work, installing into $prefix"

# A private apt configuration holding deb-src twins of this machine's own
# Debian entries, so the system's sources stay as they are.
fetch_source() {
  local apt=$work/apt
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial"
  : >"$apt/sources.list"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    # deb822 stanzas signed by Debian's archive key, as deb-src.
    awk -v RS= -v ORS='\n\n' '/debian-archive-keyring/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
      "$f" >"$apt/sources.list.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' "$f" >>"$apt/sources.list"
  done
  local apt_options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
                     -o "Dir::State::Lists=$apt/lists" -o Debug::NoLocking=1)
  apt-get "${apt_options[@]}" update
  (cd "$work" && apt-get "${apt_options[@]}" source --download-only "qt6-base=$debian_version")
}

if [ ! -d "$work/src/.pc" ] && [ ! -f "$work/src/.extracted" ]; then
  ls "$work"/qt6-base_*.dsc >/dev/null 2>&1 || fetch_source
  rm -rf "$work/src"
  dpkg-source -x "$work"/qt6-base_*.dsc "$work/src"
  touch "$work/src/.extracted"
fi

if [ ! -f "$work/build/build.ninja" ]; then
  cmake -S "$work/src" -B "$work/build" "${configure_options[@]}" \
    "-DCMAKE_TOOLCHAIN_FILE=$here/x86_64-w64-mingw32.cmake" "-DCMAKE_INSTALL_PREFIX=$prefix"
fi
cmake --build "$work/build" -j"$(nproc)"
cmake --install "$work/build"
touch "$prefix/.complete"
echo "Qt for Windows installed into $prefix in $(( ($(date +%s) - started) / 60 )) min"
