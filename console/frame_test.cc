/*
 * Runs the frame functions on a console over a fake display and checks cells, cursor, print window
 * and the display's count of changes. The fixture composes a page in the order of a real run, over
 * a shown page that already holds a line, so a test can tell the hidden page from the visible one.
 * The expected rows are built from columns and colours written out here, so a slip in the drawing
 * code's own column arithmetic shows up as a difference.
 */
#include "console/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/fake_display.h"

namespace quarnel {
namespace {

// Row 1 and row 25 as the frame draws them, on a page that started blank.
CellRow ExpectedRow(int Row) {
  CellRow Cells;
  Cells.fill(Cell{' ', 7});
  // Columns count from 1 and the array from 0, hence the - 1. The cast keeps bytes such as 0xB0
  // from turning negative where char is signed.
  const auto Put = [&Cells](int Column, std::string_view Text, std::uint8_t Colour) {
    for (const char Byte : Text) {
      Cells[static_cast<unsigned>(Column++ - 1)] = Cell{static_cast<std::uint8_t>(Byte), Colour};
    }
  };
  if (Row == 1) {
    Put(1, "\xB0\xB0\xB1\xB1\xB1\xB2\xB2\xB2\xB2", 11);
    Put(16, " Convert hybrid Descript.ion file to Files.BBS ", 7);
    Put(72, "\xB2\xB2\xB2\xB2\xB1\xB1\xB1\xB0\xB0", 11);
  } else {
    Put(2, " Quarnel v" QUARNEL_RELEASE " ", 7);
    Put(27, "\x10", 7);
    // The 26 characters of the attribution start in column 28 and end in column 53, which puts the
    // closing arrow in column 54.
    Put(28, AttributionText, 7);
    Put(54, "\x11", 7);
  }
  return Cells;
}

class FrameTest : public ::testing::Test {
 protected:
  // The run's screen start: frame, window, a two-line banner, then showing.
  void ComposeAndShow() {
    Con.PrintLine("left by an earlier program");
    // Drops what the earlier line left here, so that the check after FrameSetUp sees only rows
    // given up by the drawing itself.
    Screen.Lines.clear();
    FrameSetUp(Con);
    EXPECT_TRUE(Screen.Lines.empty());  // the right shade bar ends in column 80 without scrolling
    PrintWindowSetUp(Con);
    EXPECT_EQ(Con.CursorRow(), 3);
    EXPECT_EQ(Con.CursorColumn(), 1);
    EXPECT_EQ(Con.Colour(), 3);
    Con.PrintLine("banner line");
    Con.PrintLine("second banner line");
    // Page 0 must still hold the old line at this point: the frame and the banner have gone to
    // page 1 alone.
    EXPECT_EQ(FakeDisplay::RowText(Con.Page(0).Row(1)), "left by an earlier program");
    ShowComposedPage(Con);
  }
  void ExpectFrameRows() const {
    for (const int Row : {1, 25}) {
      const CellRow Expected = ExpectedRow(Row);
      for (int Column = 1; Column <= ScreenColumns; ++Column) {
        EXPECT_EQ(Con.Page(0).At(Row, Column), Expected[static_cast<unsigned>(Column - 1)])
            << "row " << Row << " column " << Column;
      }
    }
    EXPECT_EQ(FakeDisplay::RowText(Con.Page(0).Row(2)), "");
    EXPECT_EQ(FakeDisplay::RowText(Con.Page(0).Row(24)), "");
  }

  FakeDisplay Screen;
  // Declared after Screen, since members are initialised in the order of their declaration and Con
  // is built on Screen.
  Console Con{Screen};
};

TEST_F(FrameTest, ComposedPageShowsTheFrameInOneStep) {
  ComposeAndShow();
  ExpectFrameRows();
  EXPECT_EQ(FakeDisplay::RowText(Con.Page(0).Row(3)), "banner line");
  EXPECT_EQ(Con.Page(0).At(3, 1), (Cell{'b', 3}));
  EXPECT_EQ(Con.WrittenPage(), 0);
  EXPECT_EQ(Con.ShownPage(), 0);
  EXPECT_EQ(Con.WindowTop(), 3);
  EXPECT_EQ(Con.WindowBottom(), 23);
  EXPECT_EQ(Con.CursorRow(), 5);
  EXPECT_EQ(Con.CursorColumn(), 1);
  EXPECT_EQ(Con.Colour(), 3);
  for (int R = 1; R <= ScreenRows; ++R) EXPECT_EQ(Con.Page(0).Row(R), Con.Page(1).Row(R));
}

TEST_F(FrameTest, NothingShowsWhileComposing) {
  Con.PrintLine("left by an earlier program");
  const int Before = Screen.ChangedCount;
  FrameSetUp(Con);
  PrintWindowSetUp(Con);
  Con.PrintLine("banner line");
  EXPECT_EQ(Screen.ChangedCount, Before);
  ShowComposedPage(Con);
  EXPECT_GT(Screen.ChangedCount, Before);
  EXPECT_EQ(Screen.LastChanged, &Con.Page(0));
}

TEST_F(FrameTest, FirstEmptyLineAfterTheBannerMovesToRowSix) {
  ComposeAndShow();
  Con.PrintEmptyLine();
  EXPECT_EQ(Con.CursorRow(), 6);
  EXPECT_EQ(Con.CursorColumn(), 1);
}

TEST_F(FrameTest, FrameRowsSurviveAnyAmountOfOutput) {
  ComposeAndShow();
  // The window has 21 rows, so 500 lines scroll it many times over; the 300 characters after them
  // also wrap, filling three rows and part of a fourth.
  for (int I = 0; I < 500; ++I) {
    Con.SetColour(I % 16);
    Con.PrintText("FILE" + std::to_string(I) + ".ZIP");
    Con.PrintLine(" Validated.");
  }
  Con.PrintText(std::string(300, 'w'));
  ExpectFrameRows();
}

TEST_F(FrameTest, FailureScreenSwitchChangesNothingOnceShown) {
  ComposeAndShow();
  Con.PrintLine("some output");
  const TextPage Before = Con.Page(0);
  Con.SelectPages(0, 0);
  for (int R = 1; R <= ScreenRows; ++R) EXPECT_EQ(Con.Page(0).Row(R), Before.Row(R));
  EXPECT_EQ(Con.CursorRow(), 6);
  EXPECT_EQ(Con.CursorColumn(), 1);
  EXPECT_EQ(Con.WindowTop(), 3);
  EXPECT_EQ(Con.WindowBottom(), 23);
}

TEST_F(FrameTest, FailureWhileComposingReportsOnTheEarlierScreen) {
  Con.PrintLine("left by an earlier program");
  Con.PrintLine("second line");
  FrameSetUp(Con);  // leaves the cursor on row 25, after the attribution
  Con.SelectPages(0, 0);
  // The cursor stands below the window, so this scrolls rows 1 to 24 of the shown page: "second
  // line" moves from row 2 to row 1, and the failure line lands on row 24.
  Con.PrintEmptyLine();
  Con.SetColour(14);
  Con.PrintText(" failure line");
  EXPECT_EQ(FakeDisplay::RowText(Con.Page(0).Row(1)), "second line");
  EXPECT_EQ(FakeDisplay::RowText(Con.Page(0).Row(24)), " failure line");
  EXPECT_EQ(Con.Page(0).At(24, 2), (Cell{'f', 14}));
  EXPECT_EQ(FakeDisplay::RowText(Con.Page(0).Row(25)), "");
  // The scrolling touched page 0 only; the title row drawn on page 1 is still whole.
  EXPECT_EQ(Con.Page(1).Row(1), ExpectedRow(1));
}

}  // namespace
}  // namespace quarnel
