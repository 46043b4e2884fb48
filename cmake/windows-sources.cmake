# Which sources make the Windows program and its tests. The shared sources and
# system/windows/ come from the main glob; the conversion's end-to-end tests
# that need a POSIX host (child processes by fork, pseudo-terminals, signals,
# a small disk of its own) leave.
set(QUARNEL_POSIX_ONLY
  conversion/bad_input_test.cc
  conversion/binary_fixture.cc
  conversion/fault_test.cc
  conversion/guarded_run_fixture.cc
  conversion/program_command_fixture.cc
  conversion/quarnel_binary_test.cc
  conversion/quarnel_terminal_test.cc
  conversion/security_test.cc
  conversion/whole_outputs_test.cc)
foreach(Posix IN LISTS QUARNEL_POSIX_ONLY)
  list(REMOVE_ITEM QUARNEL_ALL ${PROJECT_SOURCE_DIR}/${Posix})
endforeach()

set(QUARNEL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for Windows")

# windows.h without its min and max macros, in its wide-character form, for
# Windows 10 and later.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE _WIN32_WINNT=0x0A00)
