// The console display against a real console screen buffer (Wine's, in CI).

#include "system/windows/display_windows.h"

#include <gtest/gtest.h>

#include "testing/windows/console_fixture.h"

namespace quarnel {
namespace {

// Gives each test its own console, a display opened on it and a page to fill. Page positions count
// from 1, while those of Mark and the console's cells count from 0.
class ConsoleDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    // A skip here also keeps the test's body from running, so Display is not used while null.
    if (!Console.Usable()) GTEST_SKIP() << "no console to be had";
    Display = ConsoleDisplay::Open(Console.Screen);
    ASSERT_NE(Display, nullptr);
  }

  // Writes a character straight into the screen buffer, unknown to the display, so a test can tell
  // whether the display later overwrote that cell.
  void Mark(int Row, int Column, wchar_t Character) {
    DWORD Written = 0;
    WriteConsoleOutputCharacterW(Console.Screen, &Character, 1,
                                 COORD{static_cast<SHORT>(Column), static_cast<SHORT>(Row)},
                                 &Written);
  }
  bool CursorVisible() {
    CONSOLE_CURSOR_INFO Cursor{};
    GetConsoleCursorInfo(Console.Screen, &Cursor);
    return Cursor.bVisible != FALSE;
  }
  CONSOLE_SCREEN_BUFFER_INFO Info() {
    CONSOLE_SCREEN_BUFFER_INFO Made{};
    GetConsoleScreenBufferInfo(Console.Screen, &Made);
    return Made;
  }

  // Declared before Display, so destroyed after it: the display's destructor may still need the
  // screen to show the cursor.
  TestConsole Console;
  std::unique_ptr<ConsoleDisplay> Display;
  TextPage Page;
};

TEST_F(ConsoleDisplayTest, IsNoneForWhatIsNoConsole) {
  EXPECT_EQ(ConsoleDisplay::Open(INVALID_HANDLE_VALUE), nullptr);
  HANDLE Read = nullptr;
  HANDLE Write = nullptr;
  // A pipe's handle is valid but has no screen buffer, so this reaches the console queries, past
  // the check for an invalid handle.
  ASSERT_TRUE(CreatePipe(&Read, &Write, nullptr, 0));
  EXPECT_EQ(ConsoleDisplay::Open(Write), nullptr);
  CloseHandle(Read);
  CloseHandle(Write);
}

TEST_F(ConsoleDisplayTest, ShowsGlyphsThroughTheTableInTheConsolesOwnColours) {
  Page.At(1, 1) = Cell{0xB0, 0x0B};
  Page.At(2, 5) = Cell{'A', 4};
  Page.At(25, 80) = Cell{0xEC, 0x1C};  // blinking bright red shows bright red
  Page.At(3, 1) = Cell{0, 7};
  Display->Refresh(Page);
  // Read after the first frame, as starting to draw can move the window.
  const SHORT Top = Info().srWindow.Top;
  struct Expected {
    int Row, Column;
    wchar_t Glyph;
    WORD Attributes;
  };
  // Page row 2, column 5 is {1, 4} here. Code 0 shows as a space, and so does {10, 10}, which the
  // test never set.
  const Expected Cells[] = {{0, 0, L'\u2591', 0x0B},
                            {1, 4, L'A', 4},
                            {24, 79, L'\u221e', 0x0C},
                            {2, 0, L' ', 7},
                            {10, 10, L' ', 7}};
  for (const Expected& Each : Cells) {
    const CHAR_INFO Shown = Console.CellAt(Top + Each.Row, Each.Column);
    EXPECT_EQ(Shown.Char.UnicodeChar, Each.Glyph) << Each.Row << "," << Each.Column;
    EXPECT_EQ(Shown.Attributes, Each.Attributes) << Each.Row << "," << Each.Column;
  }
  EXPECT_FALSE(CursorVisible());
}

// Neither call starts the display, so the mark survives and the cursor is never hidden.
TEST_F(ConsoleDisplayTest, DrawsNothingWhileThePageIsBlank) {
  Mark(0, 0, L'Z');
  Display->Refresh(Page);
  Display->Finish(Page, 1);
  EXPECT_EQ(Console.CellAt(0, 0).Char.UnicodeChar, L'Z');
  EXPECT_TRUE(CursorVisible());
}

TEST_F(ConsoleDisplayTest, SendsOnlyTheCellsThatChangedAfterTheFirstFrame) {
  Page.At(1, 1) = Cell{'a', 7};
  Display->Refresh(Page);
  const SHORT Top = Info().srWindow.Top;
  Mark(Top + 9, 9, L'Z');  // behind the display's back: not changed on its page
  Page.At(1, 2) = Cell{'b', 2};
  // Only the second cell of the first row differs from what was sent. The marked row matches its
  // sent copy, so nothing is written there and the Z stays.
  Display->Refresh(Page);
  EXPECT_EQ(Console.CellAt(Top, 1).Char.UnicodeChar, L'b');
  EXPECT_EQ(Console.CellAt(Top, 1).Attributes, 2);
  EXPECT_EQ(Console.CellAt(Top + 9, 9).Char.UnicodeChar, L'Z');
}

TEST_F(ConsoleDisplayTest, ScrollsEarlierContentUpAndLeavesThePromptBelowTheLastScreen) {
  ASSERT_TRUE(SetConsoleScreenBufferSize(Console.Screen, COORD{80, 60}));
  // 30 rows, more than the page's 25, so Finish finds a free row below the page and needs no line
  // feed.
  const SMALL_RECT Window{0, 0, 79, 29};
  SetConsoleWindowInfo(Console.Screen, TRUE, &Window);
  Mark(0, 0, L'E');
  // The cursor on row 1 makes two used rows (1 - 0 + 1), so two line feeds from row 29 bring the
  // window's top to at least 2.
  SetConsoleCursorPosition(Console.Screen, COORD{0, 1});
  Page.At(1, 1) = Cell{'P', 7};
  Display->Refresh(Page);
  const CONSOLE_SCREEN_BUFFER_INFO During = Info();
  EXPECT_GE(During.srWindow.Top, 2) << "both rows the console held leave the window";
  EXPECT_EQ(Console.CellAt(0, 0).Char.UnicodeChar, L'E') << "and stay in the buffer above";
  EXPECT_EQ(Console.CellAt(During.srWindow.Top, 0).Char.UnicodeChar, L'P');
  Display->Finish(Page, 1);
  const CONSOLE_SCREEN_BUFFER_INFO After = Info();
  // The page fills the rows from Top to Top + 24, which makes Top + 25 the first row below it.
  EXPECT_EQ(After.dwCursorPosition.Y, During.srWindow.Top + 25);
  EXPECT_EQ(After.dwCursorPosition.X, 0);
  EXPECT_TRUE(CursorVisible());
  EXPECT_EQ(Console.CellAt(During.srWindow.Top, 0).Char.UnicodeChar, L'P');
}

TEST_F(ConsoleDisplayTest, InAWindowOfTwentyFiveRowsThePromptComesAfterALineFeed) {
  Page.At(1, 1) = Cell{'P', 7};
  Page.At(25, 1) = Cell{'L', 7};
  Display->Refresh(Page);
  Display->Finish(Page, 25);
  const CONSOLE_SCREEN_BUFFER_INFO After = Info();
  EXPECT_EQ(After.dwCursorPosition.Y, After.srWindow.Bottom);
  EXPECT_EQ(After.dwCursorPosition.X, 0);
  // The L was drawn on the window's last row; the line feed in Finish leaves it one row above the
  // bottom, with the prompt's row beneath.
  EXPECT_EQ(Console.CellAt(After.srWindow.Bottom - 1, 0).Char.UnicodeChar, L'L');
}

}  // namespace
}  // namespace quarnel
