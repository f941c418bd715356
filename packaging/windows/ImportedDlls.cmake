# Included by the install step: copies into the install folder the DLLs that
# its programs and plugins import and that lie in KVZ_DLL_FOLDERS (Qt's and
# MinGW's), then the DLLs those import, and so on. Windows's own DLLs are not
# in those folders and stay behind. Names are compared without case, as
# Windows does; CMake's own runtime-dependency search does not find a mixed-case
# name such as Qt6Core.dll from a Linux host.
# In: KVZ_DLL_FOLDERS, KVZ_OBJDUMP, KVZ_STRIP (used when installing with --strip).
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

set(available_names)
set(available_paths)
foreach(folder ${KVZ_DLL_FOLDERS})
  file(GLOB dlls ${folder}/*.dll)
  foreach(dll ${dlls})
    cmake_path(GET dll FILENAME name)
    string(TOLOWER "${name}" name)
    list(APPEND available_names "${name}")
    list(APPEND available_paths "${dll}")
  endforeach()
endforeach()

file(GLOB_RECURSE pending ${root}/*.exe ${root}/*.dll)
set(copied)
while(pending)
  list(POP_FRONT pending binary)
  execute_process(COMMAND ${KVZ_OBJDUMP} -p ${binary} OUTPUT_VARIABLE imports COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${imports}")
  foreach(import ${imports})
    string(REGEX REPLACE "^DLL Name: *" "" name "${import}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" name)
    list(FIND available_names "${name}" index)
    if(index EQUAL -1 OR name IN_LIST copied)
      continue()
    endif()
    list(APPEND copied "${name}")
    list(GET available_paths ${index} dll)
    file(INSTALL DESTINATION ${root} TYPE SHARED_LIBRARY FILES ${dll})
    cmake_path(GET dll FILENAME installed)
    set(installed ${root}/${installed})
    # MinGW's runtime comes with its debugging symbols (libstdc++: 23 MB).
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND ${KVZ_STRIP} ${installed} COMMAND_ERROR_IS_FATAL ANY)
    endif()
    list(APPEND pending ${installed})
  endforeach()
endwhile()
cmake_policy(POP)
