# The tool and the DLL use the core's internals only through the modules
# core/CMakeLists.txt names: pelmet::text anywhere, pelmet::scan in the tool.
# An include of any other internal folder of the core ("submit/...") from
# there reaches past them, and fails this check.
#   cmake -DROOT=<repository> -P module_boundaries.cmake
set(internal_folders "model|scan|submit|standards|encoding|text")
file(GLOB_RECURSE sources RELATIVE "${ROOT}"
     "${ROOT}/tool/*.cpp" "${ROOT}/tool/*.hpp" "${ROOT}/dll/*.cpp" "${ROOT}/dll/*.hpp")
set(checked 0)
foreach(source IN LISTS sources)
  file(STRINGS "${ROOT}/${source}" includes REGEX "^#include \"(${internal_folders})/")
  foreach(line IN LISTS includes)
    math(EXPR checked "${checked} + 1")
    string(REGEX MATCH "\"([a-z_]+)/" found "${line}")
    set(module "${CMAKE_MATCH_1}")
    if(module STREQUAL "text" OR (module STREQUAL "scan" AND source MATCHES "^tool/"))
      continue()
    endif()
    message(SEND_ERROR "${source}: ${line} reaches into the core's ${module}/, which is no module it may use")
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(SEND_ERROR "no include of the core's internals found under ${ROOT}/tool and ${ROOT}/dll")
endif()
message(STATUS "${checked} includes of the core's internals, each through a module the tool or the DLL may use")
