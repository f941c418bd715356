# How the test programs of a Windows cross build run: under wine64 in the
# build's own Windows installation (KVZ_WINEPREFIX, see the toolchain file),
# each under tests/windows/host_relay.py, which backs wine's COM ports with
# pseudo-terminals for the serial tests. The installation is made first, by
# the setup test windows_prefix, with the fonts of the Linux build in its
# Fonts folder. The programs on Qt find its DLLs and MinGW's through
# WINEPATH, Qt's plugins beside Qt's DLLs, and draw offscreen with the fonts
# of that Fonts folder.

set(kvz_windows_tests_dir ${CMAKE_CURRENT_LIST_DIR})
set(kvz_fonts_dir ${KVZ_WINEPREFIX}/drive_c/windows/Fonts)
# The families the Linux build draws with: the interface and its fallbacks.
set(kvz_wine_font_families IPAGothic IPAPGothic IPAMincho IPAPMincho C059 "DejaVu Sans")

# Lists pass to the script joined by "|".
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "|" emulator)
list(JOIN kvz_wine_font_families "|" families)
add_test(NAME windows_prefix
  COMMAND ${CMAKE_COMMAND} "-DEMULATOR=${emulator}" -DFONTS_DIR=${kvz_fonts_dir} "-DFAMILIES=${families}"
          -P ${kvz_windows_tests_dir}/PrepareWinePrefix.cmake)
set_tests_properties(windows_prefix PROPERTIES FIXTURES_SETUP windows_prefix LABELS windows TIMEOUT 600)

# A Windows path of the emulated root (Z:) for a host folder.
function(kvz_windows_path out folder)
  string(REPLACE "/" "\\" folder "${KVZ_EMULATED_ROOT}${folder}")
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

set(kvz_windows_test_environment)
if(KVZ_QT)
  set(dll_folders ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
  foreach(runtime libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE dll OUTPUT_STRIP_TRAILING_WHITESPACE)
    cmake_path(GET dll PARENT_PATH folder)
    cmake_path(NORMAL_PATH folder)
    list(APPEND dll_folders ${folder})
  endforeach()
  set(wine_path)
  foreach(folder ${dll_folders})
    kvz_windows_path(folder ${folder})
    list(APPEND wine_path "${folder}")
  endforeach()
  list(JOIN wine_path "\\;" wine_path)
  kvz_windows_path(fonts ${kvz_fonts_dir})
  # The programs' qt.conf: Qt from the cache, its Japanese catalogue (the
  # Linux package's, the same on every platform) from the build, as the
  # installed programs have it beside them.
  find_file(KVZ_QTBASE_JA qtbase_ja.qm PATHS /usr/share/qt6/translations NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(COPY ${KVZ_QTBASE_JA} DESTINATION ${CMAKE_BINARY_DIR}/translations)
  set(qt_conf "[Paths]\nPrefix=${KVZ_EMULATED_ROOT}${QT6_INSTALL_PREFIX}\nTranslations=${KVZ_EMULATED_ROOT}${CMAKE_BINARY_DIR}/translations\n")
  foreach(folder tests app tools)
    file(WRITE ${CMAKE_BINARY_DIR}/${folder}/qt.conf "${qt_conf}")
  endforeach()
  # Wine keeps the host's QT_ variables from Windows programs and passes
  # WINEQT_... on as QT_..., as it passes WINEPATH on as PATH.
  set(kvz_windows_test_environment "WINEQT_QPA_PLATFORM=offscreen" "WINEPATH=${wine_path}" "WINEQT_QPA_FONTDIR=${fonts}")
endif()

# The programs that start the viewer on the window system: wine draws its
# windows on a virtual X display of their own.
set(kvz_windows_display_programs test_app)
find_program(KVZ_XVFB_RUN xvfb-run)

# kvz_add_windows_test_run(<program>): one run of the whole program, whose
# output names each test, without the tests listed in
# kvz_windows_filters_<layer> (see kvz_not_on_windows).
function(kvz_add_windows_test_run program)
  string(REGEX REPLACE "^test_" "" layer ${program})
  set(arguments)
  if(kvz_windows_filters_${layer})
    list(JOIN kvz_windows_filters_${layer} ":" filter)
    set(arguments "--gtest_filter=-${filter}")
  endif()
  set(display)
  if(program IN_LIST kvz_windows_display_programs)
    if(NOT KVZ_XVFB_RUN)
      message(FATAL_ERROR "${program} needs xvfb-run (Debian package xvfb)")
    endif()
    set(display ${KVZ_XVFB_RUN} -a -s "-screen 0 1600x1200x24")
  endif()
  add_test(NAME ${program}
    COMMAND ${display} ${Python3_EXECUTABLE} ${kvz_windows_tests_dir}/host_relay.py --wineprefix ${KVZ_WINEPREFIX}
            -- ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${program}> ${arguments})
  set_tests_properties(${program} PROPERTIES LABELS windows TIMEOUT 1800 FIXTURES_REQUIRED windows_prefix
                                             ENVIRONMENT "${kvz_windows_test_environment}")
endfunction()
