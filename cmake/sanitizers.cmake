# The flags of the sanitizer and fuzzer builds, for everything built here.
# Sets PELMET_SANITIZER_FLAGS (a list), which the package test passes on to
# the outside project it builds against the installed core.

# Fails the configuration unless the compiler builds `program` with `flags`
# (a string): the sanitizers and libFuzzer come with clang's run-time
# libraries, which some systems package apart, and asking the compiler beats
# guessing where they are.
include(CheckCXXSourceCompiles)
function(pelmet_require_flags flags program)
  set(CMAKE_REQUIRED_FLAGS "${flags}")
  string(MAKE_C_IDENTIFIER "PELMET_BUILDS_WITH${flags}" result)
  check_cxx_source_compiles("${program}" ${result})
  if(NOT ${result})
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} cannot build a program with ${flags}: configure with "
                        "CXX=clang++ and clang's run-time libraries installed")
  endif()
endfunction()

# Any sanitizer report ends the process, so a test or fuzzer that meets one
# fails.
set(PELMET_SANITIZER_FLAGS "")
if(PELMET_SANITIZE OR PELMET_BUILD_FUZZERS)
  list(APPEND PELMET_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
endif()
if(PELMET_SANITIZE_THREADS)
  list(APPEND PELMET_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(PELMET_SANITIZER_FLAGS)
  list(JOIN PELMET_SANITIZER_FLAGS " " flags)
  pelmet_require_flags("${flags}" "int main() { return 0; }")
  add_compile_options(${PELMET_SANITIZER_FLAGS} -g)
  add_link_options(${PELMET_SANITIZER_FLAGS})
endif()
if(PELMET_BUILD_FUZZERS)
  pelmet_require_flags(-fsanitize=fuzzer [[
    #include <cstddef>
    #include <cstdint>
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
  ]])
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
