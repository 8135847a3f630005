# Cross build with MinGW-w64 for PELMET_MINGW_TRIPLE, which the toolchain
# file that includes this one sets, with CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${PELMET_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${PELMET_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${PELMET_MINGW_TRIPLE}-windres)

# The target's own headers and libraries are wherever the compiler finds
# them: ask it where its kernel32 import library is and take the folder
# above that library's.
if(NOT PELMET_MINGW_ROOT)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libkernel32.a
    OUTPUT_VARIABLE kernel32 OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT IS_ABSOLUTE "${kernel32}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not say where its Windows libraries are "
                        "(is MinGW-w64 installed?); set PELMET_MINGW_ROOT")
  endif()
  file(REAL_PATH ${kernel32} kernel32)
  cmake_path(GET kernel32 PARENT_PATH lib)
  cmake_path(GET lib PARENT_PATH PELMET_MINGW_ROOT)
  set(PELMET_MINGW_ROOT ${PELMET_MINGW_ROOT} CACHE PATH "Headers and libraries of the MinGW-w64 target")
endif()
set(CMAKE_FIND_ROOT_PATH ${PELMET_MINGW_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
