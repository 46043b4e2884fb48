# Writes the column-width tables of the listing from Unicode's data files:
#   cmake -DData=DIR -DOutput=FILE -P cmake/generate-column-widths.cmake
# DIR holds EastAsianWidth.txt and extracted/DerivedGeneralCategory.txt
# (Debian's unicode-data package puts them in /usr/share/unicode). Combining
# marks (Mn, Me) and format characters (Cf) take no column, East Asian wide
# (W) and fullwidth (F) characters two (the unassigned code points of the
# blocks that default to wide among them, which the file lists too); the
# program asks the first table first. Each table is sorted, its ranges
# apart, as each code point has one value in each file.

# The ranges of the lines of File that Pattern matches, sorted: each as
# "FIRST-LAST", six hexadecimal digits each, so that text order is code order.
function(ranges_of File Pattern Result)
  file(STRINGS "${File}" Lines REGEX "${Pattern}")
  set(Found "")
  foreach(Line IN LISTS Lines)
    string(REGEX MATCH "^([0-9A-F]+)(\\.\\.([0-9A-F]+))?" Matched "${Line}")
    set(First "${CMAKE_MATCH_1}")
    set(Last "${CMAKE_MATCH_3}")
    if(Last STREQUAL "")
      set(Last "${First}")
    endif()
    foreach(Bound First Last)
      string(LENGTH "${${Bound}}" Length)
      while(Length LESS 6)
        set(${Bound} "0${${Bound}}")
        math(EXPR Length "${Length} + 1")
      endwhile()
    endforeach()
    list(APPEND Found "${First}-${Last}")
  endforeach()
  list(SORT Found)
  set(${Result} "${Found}" PARENT_SCOPE)
endfunction()

function(array_of Name Ranges Result)
  list(LENGTH Ranges Count)
  set(Text "constexpr std::array<CodePointRange, ${Count}> ${Name}{{\n")
  foreach(Range IN LISTS Ranges)
    string(REPLACE "-" ", 0x" Pair "${Range}")
    string(APPEND Text "    {0x${Pair}},\n")
  endforeach()
  string(APPEND Text "}};\n")
  set(${Result} "${Text}" PARENT_SCOPE)
endfunction()

ranges_of("${Data}/extracted/DerivedGeneralCategory.txt" "^[0-9A-F.]+ *; (Mn|Me|Cf) " Zero)
ranges_of("${Data}/EastAsianWidth.txt" "^[0-9A-F.]+ *; *[WF] " Wide)
list(LENGTH Zero ZeroCount)
list(LENGTH Wide WideCount)
if(ZeroCount EQUAL 0 OR WideCount EQUAL 0)
  message(FATAL_ERROR "no ranges found in ${Data}: is unicode-data installed?")
endif()
array_of(ZeroWidthArray "${Zero}" ZeroText)
array_of(WideArray "${Wide}" WideText)
file(WRITE "${Output}.new"
  "// Generated at build time from Unicode's data files; not to be edited.\n"
  "#include <array>\n\n#include \"system/text/column_width.h\"\n\n"
  "namespace quarnel {\nnamespace {\n\n${ZeroText}${WideText}\n}  // namespace\n\n"
  "const std::span<const CodePointRange> ZeroWidthRanges{ZeroWidthArray};\n"
  "const std::span<const CodePointRange> WideRanges{WideArray};\n\n"
  "}  // namespace quarnel\n")
file(RENAME "${Output}.new" "${Output}")
