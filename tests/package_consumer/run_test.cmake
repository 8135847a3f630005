# Installs a Pelmet build into a fresh prefix, builds the project beside this
# script against it with find_package(Pelmet) and runs it. Fails when any step
# fails, when the package is found anywhere but in that prefix, or when the
# program's output is not the expected one. Run by ctest with cmake -P:
#   PELMET_BINARY_DIR  the Pelmet build to install
#   WORK_DIR           emptied, then holds the prefix and the project's build
#   CONFIG, GENERATOR, MAKE_PROGRAM, CXX_COMPILER, CXX_FLAGS  for that build
foreach(input PELMET_BINARY_DIR WORK_DIR CONFIG GENERATOR CXX_COMPILER)
  if(NOT DEFINED ${input} OR "${${input}}" STREQUAL "")
    message(FATAL_ERROR "run_test.cmake needs -D${input}=...")
  endif()
endforeach()

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})

run_step("cmake --install" ${CMAKE_COMMAND} --install ${PELMET_BINARY_DIR} --prefix ${prefix} --config ${CONFIG})

set(configure ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${build} -G ${GENERATOR}
  -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_CXX_FLAGS=${CXX_FLAGS}
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
if(MAKE_PROGRAM)
  list(APPEND configure -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
run_step("configuring the outside project" ${configure})

# The package must come from the fresh install, not from a copy elsewhere.
file(STRINGS ${build}/CMakeCache.txt found REGEX "^Pelmet_DIR:")
string(REGEX REPLACE "^Pelmet_DIR:[A-Z]*=" "" found "${found}")
cmake_path(IS_PREFIX prefix "${found}" NORMALIZE inside)
if(NOT inside)
  message(FATAL_ERROR "find_package(Pelmet) took '${found}', not the package installed in ${prefix}")
endif()

run_step("building the outside project" ${CMAKE_COMMAND} --build ${build} --config ${CONFIG})

find_program(consumer consumer PATHS ${build} ${build}/${CONFIG} NO_DEFAULT_PATH REQUIRED)
execute_process(COMMAND ${consumer} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
set(expected "search\n2\nq=two%20words&page=2\n")
if(NOT status EQUAL 0 OR NOT output STREQUAL expected)
  message(FATAL_ERROR "the outside project's program exited with ${status}; it wrote:\n"
                      "${output}${errors}\nwhere this was expected:\n${expected}")
endif()
message(STATUS "find_package(Pelmet) found the installed core; the program linked against it ran as expected")
