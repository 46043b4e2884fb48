/*
 * Checks PcKeyOf on key events built by hand, so no console is needed. Press fills in an event and
 * Scan builds the expected string of a key without a character. A table of cases covers key
 * presses, and a second test covers releases.
 */
#include "system/windows/console_key.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel {
namespace {

// Makes a key press with a repeat count of 1; State holds the modifier flags and defaults to none.
// Tests for a release clear bKeyDown afterwards.
KEY_EVENT_RECORD Press(WORD VirtualKey, WORD ScanCode, wchar_t Character, DWORD State = 0) {
  KEY_EVENT_RECORD Event{};
  Event.bKeyDown = TRUE;
  Event.wRepeatCount = 1;
  Event.wVirtualKeyCode = VirtualKey;
  Event.wVirtualScanCode = ScanCode;
  Event.uChar.UnicodeChar = Character;
  Event.dwControlKeyState = State;
  return Event;
}

// A zero byte followed by the code, two characters long. A plain literal converted to std::string
// would end at the zero byte.
std::string Scan(int Code) { return std::string{'\0', static_cast<char>(Code)}; }

TEST(PcKeyOfTest, GivesTheKeyboardBuffersFormOfEachKey) {
  struct Case {
    const char* What;
    KEY_EVENT_RECORD Event;
    // Compared by its full length, so a key that starts with a zero byte differs from the empty
    // string that stands for no key.
    std::string Key;
  };
  // Several rows pin down the order of the steps. Alt+F1 with left Ctrl also held has no
  // character, so it is not AltGr and gives 104. Alt+1 gives 2 + 118 = 120 although it carries a
  // character, and Ctrl+F10 gives 94 + 9 = 103. Shift+Tab and Tab differ only in the Shift flag.
  const Case Cases[] = {
      {"a letter", Press('A', 30, L'a'), "a"},
      {"a shifted letter", Press('A', 30, L'A', SHIFT_PRESSED), "A"},
      {"Enter", Press(VK_RETURN, 28, L'\r'), "\r"},
      {"Escape", Press(VK_ESCAPE, 1, 27), "\x1b"},
      {"Backspace", Press(VK_BACK, 14, 8), "\b"},
      {"Ctrl-A", Press('A', 30, 1, LEFT_CTRL_PRESSED), "\x01"},
      {"Ctrl-@", Press('2', 3, 0, LEFT_CTRL_PRESSED | SHIFT_PRESSED), Scan(3)},
      {"an accented letter in code page 437", Press(0xDE, 40, L'\u00e9'), "\x82"},
      {"a box-drawing character", Press(0, 0, L'\u2591'), "\xb0"},
      {"a character code page 437 lacks", Press(0xDE, 40, L'\u20ac'), ""},
      {"AltGr with a character", Press('Q', 16, L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED), "@"},
      {"F1", Press(VK_F1, 59, 0), Scan(59)},
      {"Shift+F1", Press(VK_F1, 59, 0, SHIFT_PRESSED), Scan(84)},
      {"Ctrl+F10", Press(VK_F10, 68, 0, RIGHT_CTRL_PRESSED), Scan(103)},
      {"Alt+F1, Alt before Ctrl", Press(VK_F1, 59, 0, LEFT_ALT_PRESSED | LEFT_CTRL_PRESSED),
       Scan(104)},
      {"F12", Press(VK_F12, 88, 0), Scan(134)},
      {"Up", Press(VK_UP, 72, 0, ENHANCED_KEY), Scan(72)},
      {"keypad Up without Num Lock", Press(VK_UP, 72, 0), Scan(72)},
      {"Shift+Up, as plain Up", Press(VK_UP, 72, 0, SHIFT_PRESSED), Scan(72)},
      {"Ctrl+Left", Press(VK_LEFT, 75, 0, LEFT_CTRL_PRESSED), Scan(115)},
      {"Ctrl+PgUp", Press(VK_PRIOR, 73, 0, LEFT_CTRL_PRESSED), Scan(132)},
      {"Delete", Press(VK_DELETE, 83, 0, ENHANCED_KEY), Scan(83)},
      {"Alt+X", Press('X', 45, L'x', LEFT_ALT_PRESSED), Scan(45)},
      {"Alt+1", Press('1', 2, L'1', LEFT_ALT_PRESSED), Scan(120)},
      {"Alt+=", Press(VK_OEM_PLUS, 13, L'=', RIGHT_ALT_PRESSED), Scan(131)},
      {"Shift+Tab", Press(VK_TAB, 15, L'\t', SHIFT_PRESSED), Scan(15)},
      {"Tab", Press(VK_TAB, 15, L'\t'), "\t"},
      {"a key without a character", Press(VK_CLEAR, 76, 0), Scan(76)},
      {"Shift alone", Press(VK_SHIFT, 42, 0, SHIFT_PRESSED), ""},
      {"Ctrl alone", Press(VK_CONTROL, 29, 0, LEFT_CTRL_PRESSED), ""},
      {"Alt alone", Press(VK_MENU, 56, 0, LEFT_ALT_PRESSED), ""},
      {"Caps Lock", Press(VK_CAPITAL, 58, 0), ""},
      {"Num Lock", Press(VK_NUMLOCK, 69, 0), ""},
  };
  // What names the failing row in the message, since the rows share this one line.
  for (const Case& Each : Cases) EXPECT_EQ(PcKeyOf(Each.Event), Each.Key) << Each.What;
}

// Covers a key with a character and one from the code table, because the release test has to come
// before both paths.
TEST(PcKeyOfTest, AReleaseIsNoKey) {
  KEY_EVENT_RECORD Release = Press('A', 30, L'a');
  Release.bKeyDown = FALSE;
  EXPECT_EQ(PcKeyOf(Release), "");
  Release = Press(VK_F1, 59, 0);
  Release.bKeyDown = FALSE;
  EXPECT_EQ(PcKeyOf(Release), "");
}

}  // namespace
}  // namespace quarnel
