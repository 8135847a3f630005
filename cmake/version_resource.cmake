# What the version resource of Pelmet.dll says, from the project's version
# (4.0.0.4, say; numbers left out count as 0):
#   PELMET_RC_VERSION    the four numbers, "4,0,0,4" (FILEVERSION, PRODUCTVERSION)
#   PELMET_VERSION_TEXT  "4.00.0004": major, two-digit minor, four-digit build
#                        (the fourth number); the third has no place in it.
set(numbers "")
foreach(part IN ITEMS MAJOR MINOR PATCH TWEAK)
  set(number ${PROJECT_VERSION_${part}})
  if(number STREQUAL "")
    set(number 0)
  endif()
  list(APPEND numbers ${number})
endforeach()
list(GET numbers 0 major)
list(GET numbers 1 minor)
list(GET numbers 2 third)
list(GET numbers 3 build)
if(NOT third EQUAL 0)
  message(FATAL_ERROR "The version text of Pelmet.dll (major.minor.build) has no place for "
                      "the third number of the version ${PROJECT_VERSION}")
endif()

# `number` written with at least `width` digits.
function(pelmet_zero_pad out number width)
  string(LENGTH "${number}" length)
  math(EXPR missing "${width} - ${length}")
  if(missing GREATER 0)
    string(REPEAT 0 ${missing} zeros)
    string(PREPEND number ${zeros})
  endif()
  set(${out} ${number} PARENT_SCOPE)
endfunction()

list(JOIN numbers "," PELMET_RC_VERSION)
pelmet_zero_pad(minor ${minor} 2)
pelmet_zero_pad(build ${build} 4)
set(PELMET_VERSION_TEXT ${major}.${minor}.${build})
