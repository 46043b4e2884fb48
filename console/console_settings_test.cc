// The console's cursor, colour, print window and pages: placed, set,
// refused, selected, and handed over to the display.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "system/failure.h"
#include "testing/console_fixture.h"
#include "testing/fake_display.h"

namespace quarnel {
namespace {

TEST_F(ConsoleTest, RefusedOperationsRaiseFailureFiveAndChangeNothing) {
  Con.SetPrintWindow(3, 23);
  Con.PlaceCursor(10, 20);
  Con.SetColour(4);
  struct Case {
    const char* Description;
    std::function<void(Console&)> Operation;
  };
  const std::vector<Case> Cases = {
      {"row 0", [](Console& C) { C.PlaceCursor(0, 1); }},
      {"row above the window", [](Console& C) { C.PlaceCursor(2, 1); }},
      {"row 1 once the window is narrowed", [](Console& C) { C.PlaceCursor(1, std::nullopt); }},
      {"row below the window", [](Console& C) { C.PlaceCursor(24, 1); }},
      {"row 26", [](Console& C) { C.PlaceCursor(26, 1); }},
      {"column 0", [](Console& C) { C.PlaceCursor(5, 0); }},
      {"column 81", [](Console& C) { C.PlaceCursor(std::nullopt, 81); }},
      {"colour 32", [](Console& C) { C.SetColour(32); }},
      {"colour -1", [](Console& C) { C.SetColour(-1); }},
      {"window top 0", [](Console& C) { C.SetPrintWindow(0, 5); }},
      {"window top below bottom", [](Console& C) { C.SetPrintWindow(6, 5); }},
      {"window bottom 26", [](Console& C) { C.SetPrintWindow(1, 26); }},
      {"copy from page 2", [](Console& C) { C.CopyPage(2, 0); }},
      {"copy to page -1", [](Console& C) { C.CopyPage(0, -1); }},
      {"write page 2", [](Console& C) { C.SelectPages(2, 0); }},
      {"show page 2", [](Console& C) { C.SelectPages(0, 2); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Description);
    try {
      C.Operation(Con);
      ADD_FAILURE() << "not refused";
    } catch (const Failure& F) {
      EXPECT_EQ(F.Code(), FailureCode::IllegalFunctionCall);
    }
    ExpectCursor(10, 20);
    EXPECT_EQ(Con.Colour(), 4);
    EXPECT_EQ(Con.WindowTop(), 3);
    EXPECT_EQ(Con.WindowBottom(), 23);
    EXPECT_EQ(Con.WrittenPage(), 0);
    EXPECT_EQ(Con.ShownPage(), 0);
  }
}

TEST_F(ConsoleTest, PlacingKeepsALeftOutCoordinate) {
  Con.SetPrintWindow(3, 23);
  Con.PlaceCursor(25, 7);
  Con.PlaceCursor(std::nullopt, 30);  // row 25 is allowed though outside the window
  ExpectCursor(25, 30);
  Con.PlaceCursor(12, std::nullopt);
  ExpectCursor(12, 30);
  Con.PlaceCursor(23, 80);
  Con.PlaceCursor(3, 1);
  ExpectCursor(3, 1);
}

TEST_F(ConsoleTest, SettingTheWindowHomesTheCursor) {
  Con.PlaceCursor(10, 10);
  Con.SetPrintWindow(25, 25);
  ExpectCursor(25, 1);
  Con.SetPrintWindow(1, 25);
  ExpectCursor(1, 1);
  Con.SetColour(0);
  Con.SetColour(31);
  EXPECT_EQ(Con.Colour(), 31);
}

TEST_F(ConsoleTest, HiddenPageTakesOutputAndIsCopiedWhole) {
  Con.PrintText("found");
  Con.SetTextMode();
  EXPECT_EQ(Con.WrittenPage(), 1);
  EXPECT_EQ(Con.ShownPage(), 0);
  const int ChangedBefore = Screen.ChangedCount;
  Con.PlaceCursor(2, 1);
  Con.SetColour(11);
  Con.PrintLine("composed");
  // The shown page did not change, but the row left is reported.
  EXPECT_EQ(Screen.ChangedCount, ChangedBefore);
  EXPECT_EQ(Screen.Lines, std::vector<std::string>{"composed"});
  EXPECT_EQ(RowText(1, 0), "found");
  EXPECT_EQ(RowText(2, 0), "");
  EXPECT_EQ(RowText(2, 1), "composed");

  Con.CopyPage(1, 0);
  EXPECT_EQ(Screen.ChangedCount, ChangedBefore + 1);
  EXPECT_EQ(Screen.LastChanged, &Con.Page(0));
  for (int R = 1; R <= ScreenRows; ++R) EXPECT_EQ(Con.Page(0).Row(R), Con.Page(1).Row(R));
  EXPECT_EQ(Con.Page(0).At(2, 1), (Cell{'c', 11}));

  Con.SelectPages(0, 0);
  EXPECT_EQ(Con.WrittenPage(), 0);
  EXPECT_EQ(Con.ShownPage(), 0);
  ExpectCursor(3, 1);
  EXPECT_EQ(Con.Colour(), 11);
  EXPECT_EQ(Con.WindowBottom(), 24);
}

TEST_F(ConsoleTest, SelectingPagesKeepsCursorWindowAndColour) {
  Con.SetPrintWindow(3, 23);
  Con.PlaceCursor(7, 9);
  Con.SetColour(14);
  Con.SelectPages(1, 1);
  EXPECT_EQ(Screen.LastChanged, &Con.Page(1));
  Con.PrintText("x");
  EXPECT_EQ(Con.Page(1).At(7, 9).Character, 'x');
  EXPECT_EQ(Con.Page(0).At(7, 9).Character, ' ');
  ExpectCursor(7, 10);
  EXPECT_EQ(Con.Colour(), 14);
  EXPECT_EQ(Con.WindowTop(), 3);
}

TEST_F(ConsoleTest, RefreshAndFinishHandOverTheShownPage) {
  Con.PrintLine("one");
  Con.PrintText("two");
  Con.Refresh();
  EXPECT_EQ(Screen.RefreshCount, 1);
  Con.Finish();
  ASSERT_TRUE(Screen.FinishedPage.has_value());
  EXPECT_EQ(FakeDisplay::RowText(Screen.FinishedPage->Row(2)), "two");
  EXPECT_EQ(Screen.FinishedCursorRow, 2);
  EXPECT_FALSE(Con.Redirected());
  FakeDisplay Piped(true);
  EXPECT_TRUE(Console(Piped).Redirected());
}

}  // namespace
}  // namespace quarnel
