#ifndef QUARNEL_TESTING_WINDOWS_CONSOLE_FIXTURE_H
#define QUARNEL_TESTING_WINDOWS_CONSOLE_FIXTURE_H

// For tests of the Windows console services: a console of their own.

#include <windows.h>

namespace quarnel {

// A console for the tests of the console's services: the process's own
// console input buffer and a screen buffer of the test's own, 80x25 with an
// 80x25 window, or null handles when the process has no usable console (the
// tests then skip). The screen buffer is never made the active one.
class TestConsole {
 public:
  TestConsole();
  ~TestConsole();
  TestConsole(const TestConsole&) = delete;
  TestConsole& operator=(const TestConsole&) = delete;

  bool Usable() const { return Input != nullptr && Screen != nullptr; }
  // The character and attributes at Row, Column (from 0) of the screen buffer.
  CHAR_INFO CellAt(int Row, int Column) const;

  HANDLE Input = nullptr;
  HANDLE Screen = nullptr;
};

}  // namespace quarnel

#endif
