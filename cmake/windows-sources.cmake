# What the Windows build needs beyond the shared sources, which the main list
# gives with system/windows/ and testing/windows/ (and without tests/, the
# whole-program suites that need a POSIX host).
set(QUARNEL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for Windows")

# windows.h without its min and max macros, in its wide-character form, for
# Windows 10 and later.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE _WIN32_WINNT=0x0A00)
