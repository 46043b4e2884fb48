// The console keyboard against a real console input buffer (Wine's, in CI).

#include "system/windows/keyboard_windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/windows/console_fixture.h"

namespace quarnel {
namespace {

INPUT_RECORD KeyEvent(bool Down, WORD VirtualKey, WORD ScanCode, wchar_t Character, DWORD State = 0,
                      WORD Repeat = 1) {
  INPUT_RECORD Record{};
  Record.EventType = KEY_EVENT;
  Record.Event.KeyEvent.bKeyDown = Down;
  Record.Event.KeyEvent.wRepeatCount = Repeat;
  Record.Event.KeyEvent.wVirtualKeyCode = VirtualKey;
  Record.Event.KeyEvent.wVirtualScanCode = ScanCode;
  Record.Event.KeyEvent.uChar.UnicodeChar = Character;
  Record.Event.KeyEvent.dwControlKeyState = State;
  return Record;
}

// Empties the console input and waits until it has stayed empty for a
// moment: a console just made may still be passing on bytes of its
// terminal's start (a NUL becomes Ctrl-2) after a first flush.
void DrainUntilQuiet(HANDLE Input) {
  for (int Round = 0; Round < 30; ++Round) {
    FlushConsoleInputBuffer(Input);
    Sleep(100);
    DWORD Waiting = 0;
    if (GetNumberOfConsoleInputEvents(Input, &Waiting) && Waiting == 0) return;
  }
}

class ConsoleKeyboardTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!Console.Usable()) GTEST_SKIP() << "no console to be had";
    // Whatever the terminal sent before the test (an answer to a query, a
    // key typed at the start) is not the test's.
    DrainUntilQuiet(Console.Input);
    Keys = ConsoleKeyboard::Open(Console.Input);
    ASSERT_NE(Keys, nullptr);
  }
  void Type(std::vector<INPUT_RECORD> Events) {
    DWORD Written = 0;
    ASSERT_TRUE(WriteConsoleInputW(Console.Input, Events.data(), static_cast<DWORD>(Events.size()),
                                   &Written));
    ASSERT_EQ(Written, Events.size());
  }

  TestConsole Console;
  std::unique_ptr<ConsoleKeyboard> Keys;
};

TEST_F(ConsoleKeyboardTest, GivesTheKeysOfTheEventsInOrder) {
  INPUT_RECORD Focus{};
  Focus.EventType = FOCUS_EVENT;
  Type({KeyEvent(true, VK_SHIFT, 42, 0, SHIFT_PRESSED),
        KeyEvent(true, 'A', 30, L'A', SHIFT_PRESSED), KeyEvent(false, 'A', 30, L'A', SHIFT_PRESSED),
        KeyEvent(false, VK_SHIFT, 42, 0), Focus, KeyEvent(true, VK_F1, 59, 0),
        KeyEvent(true, 'X', 45, L'x', LEFT_ALT_PRESSED), KeyEvent(true, 0xDE, 40, L'\u00e9'),
        KeyEvent(true, 'B', 48, L'b', 0, 3)});
  std::vector<std::string> Taken;
  for (std::string Key = Keys->PollKey(); !Key.empty(); Key = Keys->PollKey()) Taken.push_back(Key);
  const std::vector<std::string> Expected = {
      "A", std::string("\0;", 2), std::string("\0-", 2), "\x82", "b", "b", "b"};
  EXPECT_EQ(Taken, Expected);
  EXPECT_FALSE(Keys->Exhausted());
  EXPECT_FALSE(Keys->Redirected());
}

TEST_F(ConsoleKeyboardTest, PollingWithoutKeysGivesNothingAndTakesOtherEvents) {
  INPUT_RECORD Focus{};
  Focus.EventType = FOCUS_EVENT;
  Type({Focus, KeyEvent(true, VK_CONTROL, 29, 0, LEFT_CTRL_PRESSED)});
  EXPECT_EQ(Keys->PollKey(), "");
  DWORD Waiting = 1;
  GetNumberOfConsoleInputEvents(Console.Input, &Waiting);
  EXPECT_EQ(Waiting, 0u) << "events without a key are taken, so that a wait on the input waits";
}

TEST_F(ConsoleKeyboardTest, KeepsProcessedInputForCtrlCWhileOpenAndGivesTheModeBack) {
  DWORD Before = 0;
  Keys.reset();
  ASSERT_TRUE(SetConsoleMode(Console.Input, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                                                ENABLE_ECHO_INPUT | ENABLE_QUICK_EDIT_MODE |
                                                ENABLE_EXTENDED_FLAGS));
  GetConsoleMode(Console.Input, &Before);
  Keys = ConsoleKeyboard::Open(Console.Input);
  DWORD During = 0;
  GetConsoleMode(Console.Input, &During);
  EXPECT_TRUE(During & ENABLE_PROCESSED_INPUT);
  EXPECT_FALSE(During & ENABLE_QUICK_EDIT_MODE);
  Keys.reset();
  DWORD After = 0;
  GetConsoleMode(Console.Input, &After);
  EXPECT_EQ(After, Before);
}

}  // namespace
}  // namespace quarnel
