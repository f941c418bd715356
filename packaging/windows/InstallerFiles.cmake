cmake_minimum_required(VERSION 3.25)
# cmake -DSTAGE=<folder> -DOUT=<folder> -P InstallerFiles.cmake
# Lists the stage folder for NSIS: OUT/install-files.nsh puts every file in
# place, OUT/uninstall-files.nsh removes exactly those files and then their
# folders where they are empty, so nothing else in the folder is lost.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
list(SORT files)

set(install "")
set(uninstall "")
set(folders "")
set(current_folder "-")
foreach(file ${files})
  cmake_path(GET file PARENT_PATH folder)
  string(REPLACE "/" "\\" windows_file "${file}")
  if(NOT folder STREQUAL current_folder)
    string(REPLACE "/" "\\" windows_folder "\\${folder}")
    if(NOT folder)
      set(windows_folder "")
    endif()
    string(APPEND install "SetOutPath \"$INSTDIR${windows_folder}\"\n")
    set(current_folder "${folder}")
    # Every folder up to the top, to be removed when empty.
    while(folder AND NOT folder IN_LIST folders)
      list(APPEND folders "${folder}")
      cmake_path(GET folder PARENT_PATH folder)
    endwhile()
  endif()
  string(APPEND install "File \"${STAGE}/${file}\"\n")
  string(APPEND uninstall "Delete /REBOOTOK \"$INSTDIR\\${windows_file}\"\n")
endforeach()
string(APPEND install "SetOutPath \"$INSTDIR\"\n")

# Deepest first: a folder sorts after its parent, so backwards.
list(SORT folders)
list(REVERSE folders)
foreach(folder ${folders})
  string(REPLACE "/" "\\" windows_folder "${folder}")
  string(APPEND uninstall "RMDir \"$INSTDIR\\${windows_folder}\"\n")
endforeach()

file(WRITE ${OUT}/install-files.nsh "${install}")
file(WRITE ${OUT}/uninstall-files.nsh "${uninstall}")
