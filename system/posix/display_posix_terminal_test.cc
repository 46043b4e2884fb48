// The terminal display on terminals of their own kind: smaller or resized
// ones, slow ones, other locales, what cannot show the screen, and the
// screen left when the display is done.

#include "system/posix/display_posix.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "system/posix/terminal_session.h"
#include "testing/posix/terminal_screen_fixture.h"

namespace quarnel {
namespace {

TEST_F(TerminalDisplayTest, FinishLeavesTheScreenAndPutsTheCursorBelowIt) {
  struct Case {
    int Rows;
    int CursorRow;  // 0-based, in the model
    int Scrolls;
  };
  // The first frame scrolls what the terminal showed away, one screen.
  const Case Cases[] = {{30, 25, 30}, {26, 25, 26}, {25, 24, 26}, {10, 9, 11}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Rows) + " rows");
    Pty Own(C.Rows, 80);
    auto Screen = TerminalDisplay::Open(Own.Terminal(), {std::chrono::hours(1), true});
    ASSERT_NE(Screen, nullptr);
    TextPage Page = FilledPage('#', 7);
    Screen->Refresh(Page);
    Page.At(24, 1) = Cell{'!', 14};  // drawn by Finish
    Screen->Finish(Page, 23);
    ScreenModel Model(C.Rows, 80, true);
    Model.Feed(Own.Take());
    // Ten rows show the rows up to the one written last, 24.
    ExpectShows(Model, Page, std::min(C.Rows, 25), 80, true,
                C.Rows < 25 ? RowRange(15, 24) : std::vector<int>{});
    EXPECT_TRUE(Model.CursorVisible());
    EXPECT_EQ(Model.CursorRow(), C.CursorRow);
    EXPECT_EQ(Model.CursorColumn(), 0);
    EXPECT_EQ(Model.Scrolls(), C.Scrolls);
    EXPECT_EQ(Model.Pen().Foreground, -1);
    EXPECT_EQ(Model.Pen().Background, -1);
    // Nothing after the end.
    Page.At(1, 1) = Cell{'?', 4};
    Screen->Changed(Page);
    Screen->Refresh(Page);
    Screen->Bell();
    EXPECT_EQ(Own.Take(), "");
  }
}

TEST_F(TerminalDisplayTest, ADisplayLeftWithoutFinishShowsTheCursorAgain) {
  {
    auto Screen = Open();
    ASSERT_NE(Screen, nullptr);
    Screen->Refresh(FilledPage('z', 2));
  }
  ScreenModel Model(25, 80, true);
  Model.Feed(Tty.Take());
  ASSERT_TRUE(Model.Faults().empty());
  EXPECT_TRUE(Model.CursorVisible());
  EXPECT_EQ(Model.Pen().Foreground, -1);
}

TEST_F(TerminalDisplayTest, ASmallerTerminalShowsWhatFitsAndNothingBeyond) {
  Tty.Resize(10, 40);
  auto Screen = Open();
  ASSERT_NE(Screen, nullptr);
  EXPECT_EQ(Screen->TerminalRows(), 10);
  EXPECT_EQ(Screen->TerminalColumns(), 40);
  TextPage Page = EveryCharacterPage();
  Screen->Refresh(Page);
  Page.At(10, 40) = Cell{'Q', 5};
  Page.At(10, 41) = Cell{'R', 5};
  Page.At(11, 1) = Cell{'S', 5};
  Page.At(25, 80) = Cell{'T', 5};
  Screen->Refresh(Page);
  ScreenModel Model(10, 40, true);
  Model.Feed(Tty.Take());
  // The rows that fit, up to the lowest row written last, 11.
  ExpectShows(Model, Page, 10, 40, true, RowRange(2, 11));
}

// A page as the program shows it: the title on row 1, the version line on
// row 25, rows 3 to Written filled, rows 2 and 24 blank.
TextPage FramePage(int Written) {
  TextPage Page;
  Page.Row(1).fill(Cell{176, 11});
  Page.Row(25).fill(Cell{'v', 7});
  for (int Row = 3; Row <= Written; ++Row)
    Page.Row(Row).fill(Cell{static_cast<std::uint8_t>('a' + Row), 4});
  return Page;
}

TEST_F(TerminalDisplayTest, AShortTerminalShowsTheFrameWithoutItsBlankRowsOrFollowsTheWriting) {
  struct Case {
    int Rows;
    int Written;  // the last row written
    std::vector<int> View;
  };
  std::vector<int> WithoutRow2 = RowRange(3, 25);
  WithoutRow2.insert(WithoutRow2.begin(), 1);
  std::vector<int> WithoutRows2And24 = RowRange(3, 23);
  WithoutRows2And24.insert(WithoutRows2And24.begin(), 1);
  WithoutRows2And24.push_back(25);
  std::vector<int> TopOfTwenty = RowRange(3, 21);
  TopOfTwenty.insert(TopOfTwenty.begin(), 1);
  const Case Cases[] = {
      {24, 14, WithoutRow2},        // the whole frame
      {24, 23, WithoutRow2},        //
      {23, 14, WithoutRows2And24},  // still the whole frame
      {20, 14, TopOfTwenty},        // from the top: the written row fits
      {20, 23, RowRange(4, 23)},    // the rows up to the written one
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Rows) + " rows, row " + std::to_string(C.Written) + " written");
    Pty Own(C.Rows, 80);
    auto Screen = TerminalDisplay::Open(Own.Terminal(), {std::chrono::hours(1), true});
    ASSERT_NE(Screen, nullptr);
    Screen->Refresh(FramePage(3));
    const TextPage Page = FramePage(C.Written);
    Screen->Refresh(Page);
    ScreenModel Model(C.Rows, 80, true);
    Model.Feed(Own.Take());
    ExpectShows(Model, Page, C.Rows, 80, true, C.View);
  }
}

TEST_F(TerminalDisplayTest, AfterAResizeTheWholePageIsDrawnAgain) {
  TerminalSession Session(Tty.Terminal());
  auto Screen = Open();
  ASSERT_NE(Screen, nullptr);
  const TextPage Page = EveryCharacterPage();
  Screen->Refresh(Page);
  Tty.Take();

  Tty.Resize(12, 50);
  std::raise(SIGWINCH);
  Screen->Refresh(Page);
  ScreenModel Small(12, 50, true);
  Small.Feed(Tty.Take());
  ExpectShows(Small, Page, 12, 50, true, RowRange(13, 24));
  EXPECT_FALSE(Small.CursorVisible());

  Tty.Resize(40, 100);
  std::raise(SIGWINCH);
  Screen->Refresh(Page);
  ScreenModel Large(40, 100, true);
  Large.Feed(Tty.Take());
  ExpectShows(Large, Page, 25, 80);
  for (int Row = 0; Row < 40; ++Row) {
    for (int Column = 0; Column < 100; ++Column) {
      if (Row >= 25 || Column >= 80) {
        ASSERT_FALSE(Large.Written(Row, Column));
      }
    }
  }
}

TEST_F(TerminalDisplayTest, PaddingOfSlowTerminalsIsLeftOut) {
  ScopedEnvironment Terminal("TERM", "vt100");  // "$<5>" in its cursor motion
  auto Screen = Open();
  ASSERT_NE(Screen, nullptr);
  Screen->Refresh(EveryCharacterPage());
  Screen->Finish(EveryCharacterPage(), 25);
  const std::string Sent = Tty.Take();
  EXPECT_NE(Sent.find("\033[25;1H"), std::string::npos);
  EXPECT_EQ(Sent.find("$<"), std::string::npos);
}

TEST_F(TerminalDisplayTest, GlyphsFollowTheLocalesCodeset) {
  struct Case {
    const char* Locale;
    bool Utf8;
  };
  for (const Case C : {Case{"C.UTF-8", true}, Case{"C", false}, Case{"POSIX", false}}) {
    SCOPED_TRACE(C.Locale);
    ScopedEnvironment Locale("LC_ALL", C.Locale);
    auto Screen = TerminalDisplay::Open(Tty.Terminal());
    ASSERT_NE(Screen, nullptr);
    EXPECT_EQ(Screen->Utf8(), C.Utf8);
  }
}

TEST_F(TerminalDisplayTest, OpenRefusesWhatCannotShowTheScreen) {
  struct Case {
    const char* Term;
    bool Opens;
  };
  const Case Cases[] = {
      {"dumb", false}, {nullptr, false}, {"", false},    {"no-such-terminal", false},
      {"vt100", true}, {"linux", true},  {"xterm", true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Term ? C.Term : "unset");
    ScopedEnvironment Terminal("TERM", C.Term);
    EXPECT_EQ(TerminalDisplay::Open(Tty.Terminal()) != nullptr, C.Opens);
  }
  int Pipe[2];
  ASSERT_EQ(::pipe(Pipe), 0);
  EXPECT_EQ(TerminalDisplay::Open(Pipe[1]), nullptr);
  ::close(Pipe[0]);
  ::close(Pipe[1]);
}

}  // namespace
}  // namespace quarnel
