# Which sources make the Windows program and its tests. The shared sources
# stay; the POSIX implementations of the platform services (and the tests
# that need a POSIX host: terminals, signals, descriptors, child processes)
# leave; the Windows implementations in system/windows/ come in.
set(QUARNEL_POSIX_ONLY
  conversion/bad_input_test.cc
  conversion/binary_fixture.cc
  conversion/fault_test.cc
  conversion/guarded_run_fixture.cc
  conversion/quarnel_binary_test.cc
  conversion/quarnel_terminal_test.cc
  conversion/security_test.cc
  system/break_signal.cc
  system/beneath_opener.cc
  system/beneath_opener_test.cc
  system/break_signal_test.cc
  system/directory_index_read.cc
  system/directory_index_test.cc
  system/output_buffer.cc
  system/output_buffer_test.cc
  system/real_clock.cc
  system/real_file_system.cc
  system/real_file_system_test.cc
  system/real_process.cc
  system/real_services_posix.cc
  system/small_disk_fixture.cc
  system/stream_keyboard.cc
  system/stream_keyboard_test.cc
  system/terminal_display.cc
  system/terminal_display_test.cc
  system/terminal_keyboard.cc
  system/terminal_keyboard_test.cc
  system/terminal_session.cc
  system/terminal_session_test.cc
  system/terminal_tone.cc
  system/terminfo_keys.cc
  system/last_resort.cc
  system/transcript_display_test.cc
  system/wait.cc)
foreach(Posix IN LISTS QUARNEL_POSIX_ONLY)
  list(REMOVE_ITEM QUARNEL_ALL ${PROJECT_SOURCE_DIR}/${Posix})
endforeach()

file(GLOB QUARNEL_WINDOWS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/system/windows/*.cc)
list(APPEND QUARNEL_ALL ${QUARNEL_WINDOWS})

set(QUARNEL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for Windows")

# windows.h without its min and max macros, in its wide-character form, for
# Windows 10 and later.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE _WIN32_WINNT=0x0A00)
