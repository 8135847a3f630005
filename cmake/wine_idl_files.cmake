# Finds what widl needs besides Pelmet's own IDL files: the standard IDL
# files (oaidl.idl, ...) and stdole2.tlb, as Wine's development files provide
# them. Sets the cache entries PELMET_WINE_IDL_DIR and PELMET_STDOLE_DIR; set
# them beforehand where the search below does not find the files.
#
# They are looked for where Wine puts them, under the installation prefixes
# of widl (PELMET_WIDL) and of Wine's programs:
#   <prefix>/include/wine[/wine]/windows/oaidl.idl
#   <prefix>/lib*[/<multiarch>]/wine/<arch>-windows/stdole2.tlb
find_program(PELMET_WINE NAMES wine wine64 winegcc NO_CMAKE_FIND_ROOT_PATH)
set(wine_prefixes "")
foreach(program IN ITEMS ${PELMET_WIDL} ${PELMET_WINE})
  if(NOT program)
    continue()
  endif()
  file(REAL_PATH ${program} program)
  cmake_path(GET program PARENT_PATH bin)
  cmake_path(GET bin PARENT_PATH prefix)
  list(APPEND wine_prefixes ${prefix})
endforeach()
list(REMOVE_DUPLICATES wine_prefixes)
find_path(PELMET_WINE_IDL_DIR oaidl.idl
  HINTS ${wine_prefixes} PATH_SUFFIXES include/wine/wine/windows include/wine/windows
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
if(NOT PELMET_STDOLE_DIR)
  # The target's own architecture first; any other will do.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(wine_arches x86_64 "*")
  else()
    set(wine_arches i386 "*")
  endif()
  foreach(arch IN LISTS wine_arches)
    foreach(prefix IN LISTS wine_prefixes)
      file(GLOB stdole ${prefix}/lib*/wine/${arch}-windows/stdole2.tlb
                       ${prefix}/lib*/*/wine/${arch}-windows/stdole2.tlb)
      if(stdole)
        list(GET stdole 0 stdole)
        cmake_path(GET stdole PARENT_PATH stdole_dir)
        set(PELMET_STDOLE_DIR ${stdole_dir} CACHE PATH "Folder of Wine's stdole2.tlb")
        break()
      endif()
    endforeach()
    if(PELMET_STDOLE_DIR)
      break()
    endif()
  endforeach()
  if(NOT PELMET_STDOLE_DIR)
    message(FATAL_ERROR "Wine's stdole2.tlb was not found under ${wine_prefixes}: "
                        "install Wine or set PELMET_STDOLE_DIR")
  endif()
endif()
