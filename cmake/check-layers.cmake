# The build's check of the layers: includes run one way, conversion/ to
# console/ to system/, a platform's folder includes nothing of the other's,
# only tests and their fixtures include a fake or a fixture, and fakes and
# fixtures live in testing/ (the whole-program suites' in tests/). Run as
#   cmake -DRoot=SOURCE_DIR -DStamp=FILE -P check-layers.cmake
# It fails the build, naming each include that breaks a rule, and touches
# Stamp when there is none.

set(Rank_system 0)
set(Rank_console 1)
set(Rank_conversion 2)

# Whether a path is a test, a fixture or a fake: code that only the test
# binary holds.
function(is_test_code Path Result)
  if(Path MATCHES "^(testing|tests)/" OR Path MATCHES "_test\\.cc$")
    set(${Result} TRUE PARENT_SCOPE)
  else()
    set(${Result} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(top_folder Path Result)
  string(REGEX MATCH "^[a-z]+" Folder "${Path}")
  set(${Result} "${Folder}" PARENT_SCOPE)
endfunction()

function(platform_folder Path Result)
  string(REGEX MATCH "^(system|testing)/(posix|windows)/" Platform "${Path}")
  set(${Result} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE Sources RELATIVE ${Root}
  ${Root}/conversion/*.cc ${Root}/conversion/*.h
  ${Root}/console/*.cc ${Root}/console/*.h
  ${Root}/system/*.cc ${Root}/system/*.h
  ${Root}/testing/*.cc ${Root}/testing/*.h
  ${Root}/tests/*.cc ${Root}/tests/*.h)
set(Broken "")
foreach(Source IN LISTS Sources)
  if(Source MATCHES "(^|/)(fake_[^/]*|[^/]*_fixture\\.(h|cc))$" AND NOT Source MATCHES "^(testing|tests)/")
    list(APPEND Broken "${Source}: a fake or a fixture, whose place is testing/ (or tests/ for a whole-program suite's)")
  endif()
  top_folder("${Source}" From)
  platform_folder("${Source}" FromPlatform)
  is_test_code("${Source}" FromTest)
  file(STRINGS ${Root}/${Source} Includes REGEX "^#include \"")
  foreach(Line IN LISTS Includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" Included "${Line}")
    top_folder("${Included}" To)
    platform_folder("${Included}" ToPlatform)
    is_test_code("${Included}" ToTest)
    if(DEFINED Rank_${To} AND Rank_${To} GREATER Rank_${From})
      list(APPEND Broken "${Source}: ${Included} lies in a layer above ${From}/")
    endif()
    if(ToPlatform AND FromPlatform AND NOT ToPlatform STREQUAL FromPlatform)
      list(APPEND Broken "${Source}: ${Included} is the other platform's")
    endif()
    if(ToPlatform AND NOT FromPlatform AND NOT FromTest)
      list(APPEND Broken "${Source}: ${Included} is a platform's own, for its folder and the entry point")
    endif()
    if(ToTest AND NOT FromTest)
      list(APPEND Broken "${Source}: ${Included} is test code, which the program may not include")
    endif()
  endforeach()
endforeach()
if(Broken)
  list(JOIN Broken "\n  " Lines)
  message(FATAL_ERROR "Files and includes that break the layers:\n  ${Lines}")
endif()
file(TOUCH ${Stamp})
