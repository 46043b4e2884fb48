#include "testing/windows/console_fixture.h"

namespace quarnel {

namespace {

HANDLE OpenConsoleInput() {
  return CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

// Under Wine a process has a usable console only when it runs in a
// terminal; CTest's pipes give it none, and a new one (AllocConsole) needs a
// display. .ci/windows runs these tests once more in a terminal of their own.
TestConsole::TestConsole() {
  const HANDLE In = OpenConsoleInput();
  DWORD Mode = 0;
  if (In == INVALID_HANDLE_VALUE) return;
  if (!GetConsoleMode(In, &Mode)) {
    CloseHandle(In);
    return;
  }
  const HANDLE Out =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (In == INVALID_HANDLE_VALUE || Out == INVALID_HANDLE_VALUE) return;
  Input = In;
  Screen = Out;
  SetConsoleScreenBufferSize(Screen, COORD{80, 25});
  const SMALL_RECT Window{0, 0, 79, 24};
  SetConsoleWindowInfo(Screen, TRUE, &Window);
  FlushConsoleInputBuffer(Input);
}

TestConsole::~TestConsole() {
  if (Screen) CloseHandle(Screen);
  if (Input) CloseHandle(Input);
}

CHAR_INFO TestConsole::CellAt(int Row, int Column) const {
  CHAR_INFO Cell{};
  SMALL_RECT Region{static_cast<SHORT>(Column), static_cast<SHORT>(Row), static_cast<SHORT>(Column),
                    static_cast<SHORT>(Row)};
  ReadConsoleOutputW(Screen, &Cell, COORD{1, 1}, COORD{0, 0}, &Region);
  return Cell;
}

}  // namespace quarnel
