#ifndef QUARNEL_TESTING_CONSOLE_FIXTURE_H
#define QUARNEL_TESTING_CONSOLE_FIXTURE_H

// For the console's tests: a console over the fake display, and the print window of the running
// program with marked rows around it.

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "testing/fake_display.h"

namespace quarnel {

class ConsoleTest : public ::testing::Test {
 protected:
  std::string RowText(int Row, int PageNumber = 0) const {
    return FakeDisplay::RowText(Con.Page(PageNumber).Row(Row));
  }
  void ExpectCursor(int Row, int Column) const {
    EXPECT_EQ(Con.CursorRow(), Row);
    EXPECT_EQ(Con.CursorColumn(), Column);
  }
  // The print window of the running program, with markers on the rows
  // around it that nothing may touch afterwards.
  void FramedWindow() {
    Con.PrintLine("row one");
    Con.PrintLine("row two");
    Con.PlaceCursor(24, 1);
    Con.PrintText("row twenty-four");
    Con.PlaceCursor(25, 1);
    Con.PrintText("row twenty-five");
    Con.SetPrintWindow(3, 23);
    Screen.Lines.clear();
  }
  void ExpectFrameRowsKept() const {
    EXPECT_EQ(RowText(1), "row one");
    EXPECT_EQ(RowText(2), "row two");
    EXPECT_EQ(RowText(24), "row twenty-four");
    EXPECT_EQ(RowText(25), "row twenty-five");
  }

  FakeDisplay Screen;
  Console Con{Screen};
};

}  // namespace quarnel

#endif
