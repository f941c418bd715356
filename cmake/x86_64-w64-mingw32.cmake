# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads, for
# std::thread) and its programs run under wine64:
#   cmake -S . -B build-windows --toolchain cmake/x86_64-w64-mingw32.cmake -DKVZ_QT=OFF \
#         -DKVZ_GOOGLETEST_SOURCE=/usr/src/googletest
# The whole program needs Qt for Windows (./build.sh windows-qt): Qt's
# toolchain file loads this one (./build.sh windows-test does both).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime and the threads library linked in, so that a program runs
# without MinGW's DLLs beside it. Not with Qt: Qt's DLLs take the runtime as
# DLLs, and one program must not carry two copies of it (the installer ships
# MinGW's DLLs beside the programs).
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KVZ_MINGW_SHARED_RUNTIME)
if(NOT KVZ_MINGW_SHARED_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()

# Test programs run (and are listed by GoogleTest discovery) under wine64,
# with a Windows installation of their own in the build folder and without
# wine's diagnostics and its offers to install .NET and a browser engine.
# The programs see the host's root folder as drive Z:.
find_program(KVZ_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KVZ_WINE64)
  set(KVZ_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env WINEPREFIX=${KVZ_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
      ${KVZ_WINE64})
  set(KVZ_EMULATED_ROOT "Z:")
endif()
