# The Windows zip, quarnel-<release>-win64.zip (`cpack -G ZIP` in the Windows
# build tree; .ci/windows builds it): the program, and the README, the manual,
# the licence and the changelog as text, with CR LF line ends for Windows'
# editors.
find_program(QUARNEL_GROFF groff REQUIRED)
set(QUARNEL_MANUAL_TEXT ${PROJECT_BINARY_DIR}/quarnel.txt)
set(QUARNEL_README_TEXT ${PROJECT_BINARY_DIR}/README.txt)
set(QUARNEL_LICENSE_TEXT ${PROJECT_BINARY_DIR}/LICENSE.txt)
set(QUARNEL_CHANGELOG_TEXT ${PROJECT_BINARY_DIR}/CHANGELOG.txt)
set(QUARNEL_TEXTS ${QUARNEL_MANUAL_TEXT} ${QUARNEL_README_TEXT} ${QUARNEL_LICENSE_TEXT} ${QUARNEL_CHANGELOG_TEXT})
add_custom_command(
  OUTPUT ${QUARNEL_TEXTS}
  COMMAND ${QUARNEL_GROFF} -man -Tutf8 -P-cbou ${PROJECT_BINARY_DIR}/quarnel.1
          > ${QUARNEL_MANUAL_TEXT}.lf
  COMMAND ${CMAKE_COMMAND} -DFrom=${QUARNEL_MANUAL_TEXT}.lf -DTo=${QUARNEL_MANUAL_TEXT}
          -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  COMMAND ${CMAKE_COMMAND} -DFrom=${PROJECT_SOURCE_DIR}/README.md -DTo=${QUARNEL_README_TEXT}
          -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  COMMAND ${CMAKE_COMMAND} -DFrom=${PROJECT_SOURCE_DIR}/LICENSE -DTo=${QUARNEL_LICENSE_TEXT}
          -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  COMMAND ${CMAKE_COMMAND} -DFrom=${PROJECT_SOURCE_DIR}/CHANGELOG -DTo=${QUARNEL_CHANGELOG_TEXT}
          -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  DEPENDS ${PROJECT_BINARY_DIR}/quarnel.1 ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
          ${PROJECT_SOURCE_DIR}/CHANGELOG ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  COMMENT "Writing the manual, the README, the licence and the changelog as Windows text")
add_custom_target(quarnel_texts ALL DEPENDS ${QUARNEL_TEXTS})

install(TARGETS quarnel RUNTIME DESTINATION .)
install(FILES ${QUARNEL_TEXTS} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quarnel)
set(CPACK_PACKAGE_VERSION "${QUARNEL_RELEASE}")
set(CPACK_PACKAGE_VENDOR "the quarnel developers")
set(CPACK_PACKAGE_FILE_NAME "quarnel-${QUARNEL_RELEASE}-win64")
set(CPACK_STRIP_FILES ON)
include(CPack)
