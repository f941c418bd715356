# Makes the Windows installation the test programs run in (wine starts it
# when it first runs a program there) and puts the fonts of the families
# FAMILIES, as fontconfig finds them, into its Fonts folder FONTS_DIR.
# In: EMULATOR (wine with its environment), FONTS_DIR, FAMILIES; the lists
# joined by "|".
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" families "${FAMILIES}")
execute_process(COMMAND ${emulator} cmd /c exit RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "wine did not start: ${failed}")
endif()
file(MAKE_DIRECTORY ${FONTS_DIR})
foreach(family ${families})
  execute_process(COMMAND fc-list ":family=${family}" file OUTPUT_VARIABLE files OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE ": *\n" ";" files "${files}")
  string(REGEX REPLACE ": *$" "" files "${files}")
  if(NOT files)
    message(FATAL_ERROR "no font of the family ${family}")
  endif()
  foreach(file ${files})
    cmake_path(GET file FILENAME name)
    if(name MATCHES "\\.(ttf|otf)$")
      file(COPY_FILE ${file} ${FONTS_DIR}/${name} ONLY_IF_DIFFERENT)
    endif()
  endforeach()
endforeach()
