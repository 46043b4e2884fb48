#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/console_fixture.h"
#include "testing/fake_display.h"

namespace quarnel {
namespace {

TEST_F(ConsoleTest, StartsOnPageZeroWithWindowOneToTwentyFour) {
  EXPECT_EQ(Con.WrittenPage(), 0);
  EXPECT_EQ(Con.ShownPage(), 0);
  EXPECT_EQ(Con.WindowTop(), 1);
  EXPECT_EQ(Con.WindowBottom(), 24);
  ExpectCursor(1, 1);
  EXPECT_EQ(Con.Colour(), 7);
  for (int P = 0; P < 2; ++P) {
    for (int R = 1; R <= ScreenRows; ++R) {
      for (const Cell& C : Con.Page(P).Row(R)) ASSERT_EQ(C, (Cell{' ', 7}));
    }
  }
}

// Colour is stored per cell as it is written, so the later SetColour leaves "ab" in colour 4.
TEST_F(ConsoleTest, CharactersTakeTheCurrentColour) {
  Con.SetColour(4);
  Con.PrintText("ab");
  Con.SetColour(14);
  Con.PrintText("c");
  EXPECT_EQ(Con.Page(0).At(1, 1), (Cell{'a', 4}));
  EXPECT_EQ(Con.Page(0).At(1, 2), (Cell{'b', 4}));
  EXPECT_EQ(Con.Page(0).At(1, 3), (Cell{'c', 14}));
  ExpectCursor(1, 4);
}

TEST_F(ConsoleTest, EveryCodeOutsideTheControlSetIsAGlyph) {
  const std::string Controls = "\x07\x09\x0A\x0B\x0C\x0D\x1C\x1D\x1E\x1F";
  for (int Code = 0; Code < 256; ++Code) {
    const char Byte = static_cast<char>(Code);
    // The search does not see the string's terminator, so code 0 is tested as a glyph like the
    // others.
    if (Controls.find(Byte) != std::string::npos) continue;
    Con.PlaceCursor(5, 1);
    Con.PrintText(std::string(1, Byte));
    ASSERT_EQ(Con.Page(0).At(5, 1).Character, Code) << "code " << Code;
    // One column of movement shows that the byte took a cell and did nothing else to the cursor.
    ASSERT_EQ(Con.CursorColumn(), 2) << "code " << Code;
  }
  EXPECT_EQ(Screen.BellCount, 0);
  EXPECT_TRUE(Screen.Lines.empty());
}

TEST_F(ConsoleTest, GlyphRunsOfAnyLengthAtAnyColumnUpToAControlCode) {
  // Runs of eight and more glyphs, and a few glyphs below 32 among them,
  // which look like control codes at first.
  const std::string Glyphs = "a \x7F\x80\xFFz~bcdefgh\x01ijklmnopqrstuv\x1B\x08wxy";
  for (int Start = 1; Start <= 16; ++Start) {
    for (std::size_t Length = 0; Length <= 24; ++Length) {
      std::string Text;
      // Adding Length to the index starts each length at a different glyph, so the odd bytes turn
      // up at varying places in the run.
      for (std::size_t I = 0; I < Length; ++I) Text += Glyphs[(I + Length) % Glyphs.size()];
      const int Colour = static_cast<int>(Length % 16) + 1;
      Con.PlaceCursor(5, 1);
      // Blanks the whole row, so that the cell skipped below can be told from leftovers of the
      // previous round. The cursor ends past the row and must be placed again.
      Con.PrintText(std::string(80, ' '));
      Con.PlaceCursor(5, Start);
      Con.SetColour(Colour);
      // At most 26 bytes are printed from column 16 at the latest, where 65 cells are left, so the
      // fit check never moves the text.
      Con.PrintText(Text + "\x1C" + "!");  // the cursor right passes over one cell
      const auto At = [&](std::size_t Offset) {
        return Con.Page(0).At(5, Start + static_cast<int>(Offset));
      };
      for (std::size_t I = 0; I < Length; ++I)
        ASSERT_EQ(At(I),
                  (Cell{static_cast<std::uint8_t>(Text[I]), static_cast<std::uint8_t>(Colour)}))
            << "start " << Start << " length " << Length << " at " << I;
      ASSERT_EQ(At(Length).Character, ' ') << "start " << Start << " length " << Length;
      ASSERT_EQ(At(Length + 1).Character, '!') << "start " << Start << " length " << Length;
      // The run, the skipped cell and the "!" add up: start 3 with length 8 ends in column 13.
      ExpectCursor(5, Start + static_cast<int>(Length) + 2);
    }
  }
  // From column 1 a long text is not moved by the fit check; cursor rights
  // in front make the end of the row fall anywhere in a run of eight.
  std::string Long;
  for (std::size_t I = 0; I < 90; ++I) Long += Glyphs[I % Glyphs.size()];
  for (std::size_t Skip = 0; Skip < 9; ++Skip) {
    Con.PlaceCursor(5, 1);
    // 160 spaces clear rows 5 and 6, the two rows the long text will reach.
    Con.PrintText(std::string(160, ' '));
    Con.PlaceCursor(5, 1);
    Con.PrintText(std::string(Skip, '\x1C') + Long);
    // Each cursor right uses up one cell: with 3 of them, 77 glyphs fit on row 5, 13 go to row 6
    // and the cursor ends in column 14.
    const std::size_t OnFirstRow = 80 - Skip;
    EXPECT_EQ(RowText(5), std::string(Skip, ' ') + Long.substr(0, OnFirstRow)) << "skip " << Skip;
    EXPECT_EQ(RowText(6), Long.substr(OnFirstRow)) << "skip " << Skip;
    ExpectCursor(6, static_cast<int>(Long.size() - OnFirstRow) + 1);
  }
}

// The room at column 41 is 40 cells, so 40 characters stay and 41 move down. At column 75 it is 6:
// two letters with four bells fit, with five they do not, although the bells take no cell.
TEST_F(ConsoleTest, FitCheckStartsATextThatDoesNotFitOnTheNextRow) {
  struct Case {
    const char* Description;
    int StartColumn;
    std::string Text;
    int FirstRow, FirstColumn;  // where the first character lands
    int EndRow, EndColumn;
  };
  const std::vector<Case> Cases = {
      {"fits exactly", 41, std::string(40, 'x'), 1, 41, 1, 81},
      {"one too long", 41, std::string(41, 'x'), 2, 1, 2, 42},
      {"from column 1 runs on over the rows", 1, std::string(170, 'x'), 1, 1, 3, 11},
      {"past the end, even one character", 81, "y", 2, 1, 2, 2},
      {"control codes count in the length", 75, "ab\a\a\a\a\a", 2, 1, 2, 3},
      {"control codes that still fit", 75, "ab\a\a\a\a", 1, 75, 1, 77},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Description);
    Console Fresh(Screen);
    // Column 81 cannot be placed directly; it is reached by writing one character in column 80.
    Fresh.PlaceCursor(1, C.StartColumn <= 80 ? C.StartColumn : 80);
    if (C.StartColumn > 80) Fresh.PrintText("x");
    Fresh.PrintText(C.Text);
    EXPECT_EQ(Fresh.Page(0).At(C.FirstRow, C.FirstColumn).Character,
              static_cast<std::uint8_t>(C.Text[0]));
    EXPECT_EQ(Fresh.CursorRow(), C.EndRow);
    EXPECT_EQ(Fresh.CursorColumn(), C.EndColumn);
  }
}

TEST_F(ConsoleTest, FitCheckTestsEachTextByItself) {
  Con.PlaceCursor(1, 65);
  Con.PrintText("README.TXT");
  // The name fills columns 65 to 74 and leaves 6 cells. The 11 characters of this text do not fit,
  // so the whole text moves down and the name stays behind.
  Con.PrintText(" Validated.");
  EXPECT_EQ(RowText(1), std::string(64, ' ') + "README.TXT");
  EXPECT_EQ(RowText(2), " Validated.");
  EXPECT_EQ(Screen.Lines, std::vector<std::string>{RowText(1)});
}

// With no room left, a length of 0 is still not greater than the room, so the pending wrap stays
// pending.
TEST_F(ConsoleTest, EmptyTextPastTheEndMakesNoLineEnd) {
  Con.PlaceCursor(1, 80);
  Con.PrintText("x");
  Con.PrintText("");
  ExpectCursor(1, 81);
  EXPECT_TRUE(Screen.Lines.empty());
}

TEST_F(ConsoleTest, WritingColumnEightyLeavesTheCursorPastTheEnd) {
  Con.PrintText(std::string(80, 'a'));
  ExpectCursor(1, 81);
  EXPECT_TRUE(Screen.Lines.empty());
  // The room is 0 here, so the two characters go down together and the full row is left only now.
  Con.PrintText(std::string(1, 'b') + "c");  // fit check: a line end first
  EXPECT_EQ(RowText(2), "bc");
}

// The cursor waits in column 81 after the last character, so the line end is the only one and no
// blank row follows.
TEST_F(ConsoleTest, EightyCharactersWithALineEndTakeOneRow) {
  Con.PrintLine(std::string(80, 'a'));
  ExpectCursor(2, 1);
  Con.PrintLine("next");
  EXPECT_EQ(RowText(2), "next");
  EXPECT_EQ(Screen.Lines, (std::vector<std::string>{std::string(80, 'a'), "next"}));
}

TEST_F(ConsoleTest, EightyOneCharactersWithALineEndTakeTwoRows) {
  Con.PrintLine(std::string(80, 'a') + "b");
  EXPECT_EQ(RowText(1), std::string(80, 'a'));
  EXPECT_EQ(RowText(2), "b");
  // The wrap before "b" is the first line end, the one that closes the line is the second.
  ExpectCursor(3, 1);
}

TEST_F(ConsoleTest, ScrollingMovesOnlyThePrintWindow) {
  FramedWindow();
  Con.SetColour(4);
  for (int I = 1; I <= 100; ++I) Con.PrintLine("line " + std::to_string(I));
  ExpectFrameRowsKept();
  for (int R = 3; R <= 22; ++R) EXPECT_EQ(RowText(R), "line " + std::to_string(R + 78));
  // The row scrolled in takes the colour current at that moment, not the default 7.
  for (const Cell& C : Con.Page(0).Row(23)) ASSERT_EQ(C, (Cell{' ', 4}));
  ExpectCursor(23, 1);
  ASSERT_EQ(Screen.Lines.size(), 100u);
  for (int I = 1; I <= 100; ++I)
    EXPECT_EQ(Screen.Lines[static_cast<std::size_t>(I - 1)], "line " + std::to_string(I));
}

TEST_F(ConsoleTest, LongTextScrollsRowByRow) {
  FramedWindow();
  Con.PlaceCursor(23, 1);
  // The two wraps on the bottom row scroll once each, which lifts the first 80 characters two rows
  // and the next 80 one.
  Con.PrintText(std::string(80, 'a') + std::string(80, 'b') + "c");
  EXPECT_EQ(RowText(21), std::string(80, 'a'));
  EXPECT_EQ(RowText(22), std::string(80, 'b'));
  EXPECT_EQ(RowText(23), "c");
  ExpectFrameRowsKept();
}

TEST_F(ConsoleTest, LineEndOnRowTwentyFiveScrollsTheWindow) {
  FramedWindow();
  Con.PrintLine("top of window");
  Con.PlaceCursor(25, 1);
  Con.PrintLine("the line on row 25");
  EXPECT_EQ(RowText(25), "the line on row 25");
  EXPECT_EQ(RowText(3), "");  // "top of window" scrolled away
  // The cursor does not return to row 25 but goes to the window's bottom row.
  ExpectCursor(23, 1);
  EXPECT_EQ(Screen.Lines, (std::vector<std::string>{"top of window", "the line on row 25"}));
}

TEST_F(ConsoleTest, CharacterPastTheEndOfRowTwentyFiveGoesToTheWindowBottom) {
  FramedWindow();
  Con.PrintLine("top of window");
  Con.PlaceCursor(25, 1);
  // The "r" finds the cursor past the end of row 25; its line end scrolls the window first and
  // then the letter lands in row 23.
  Con.PrintText(std::string(80, 'q') + "r");
  EXPECT_EQ(RowText(25), std::string(80, 'q'));
  EXPECT_EQ(RowText(23), "r");
  EXPECT_EQ(RowText(3), "");
  ExpectCursor(23, 2);
  EXPECT_EQ(RowText(24), "row twenty-four");
}

// Each case starts in a window of rows 3-23. RowsLeft tells line ends from plain cursor moves: a
// line feed reports its row, while a cursor right that wraps from column 80 reports none. In the
// last case the single code does not fit at column 81, so a line end goes to row 6 before the
// cursor up returns to row 5.
TEST_F(ConsoleTest, ControlCodes) {
  struct Case {
    const char* Description;
    int StartRow, StartColumn;  // column 81: after writing column 80
    std::string Text;
    int EndRow, EndColumn;
    std::size_t RowsLeft;
  };
  const std::string Full(80, 'x');
  const std::vector<Case> Cases = {
      {"7 rings and stays", 5, 10, "\a", 5, 10, 0},
      {"9 from column 1", 5, 1, "\t", 5, 9, 0},
      {"9 on a stop moves to the next", 5, 9, "\t", 5, 17, 0},
      {"9 between stops", 5, 12, "\t", 5, 17, 0},
      {"9 from column 73 runs to the end", 5, 73, "\t", 5, 81, 0},
      {"9 from column 80", 5, 80, "\t", 5, 81, 0},
      {"9 after a full row starts the next", 5, 1, Full + "\t", 6, 9, 1},
      {"10 is a line end", 5, 10, "\n", 6, 1, 1},
      {"13 is a line end", 5, 10, "\r", 6, 1, 1},
      {"10 on the bottom row scrolls", 23, 10, "\n", 23, 1, 1},
      {"10 after a full row moves one row", 5, 1, Full + "\n", 6, 1, 1},
      {"11 goes home", 10, 10, "\v", 3, 1, 0},
      {"11 from row 25", 25, 10, "\v", 3, 1, 0},
      {"12 clears and goes home", 10, 10, "\f", 3, 1, 0},
      {"28 right", 5, 10, "\x1C", 5, 11, 0},
      {"28 from column 80 to the next row", 5, 80, "\x1C", 6, 1, 0},
      {"28 stays on the bottom row", 23, 80, "\x1C", 23, 80, 0},
      {"28 stays outside the window", 25, 80, "\x1C", 25, 80, 0},
      {"28 after a full row", 5, 1, Full + "\x1C", 6, 1, 0},
      {"29 left", 5, 10, "\x1D", 5, 9, 0},
      {"29 from column 1 to the row above", 5, 1, "\x1D", 4, 80, 0},
      {"29 stays on the top row", 3, 1, "\x1D", 3, 1, 0},
      {"29 stays outside the window", 25, 1, "\x1D", 25, 1, 0},
      {"29 after a full row", 5, 1, Full + "\x1D", 5, 80, 0},
      {"30 up", 5, 10, "\x1E", 4, 10, 0},
      {"30 stays on the top row", 3, 10, "\x1E", 3, 10, 0},
      {"30 stays outside the window", 25, 10, "\x1E", 25, 10, 0},
      {"31 down", 5, 10, "\x1F", 6, 10, 0},
      {"31 stays on the bottom row", 23, 10, "\x1F", 23, 10, 0},
      {"31 stays outside the window", 25, 10, "\x1F", 25, 10, 0},
      {"a code past the end is fitted first", 5, 81, "\x1E", 5, 1, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Description);
    // A display for each case keeps its row and bell counts apart from the others.
    FakeDisplay Quiet;
    Console Fresh(Quiet);
    Fresh.SetPrintWindow(3, 23);
    Fresh.PlaceCursor(C.StartRow, std::min(C.StartColumn, 80));
    if (C.StartColumn > 80) Fresh.PrintText("x");
    // The texts print no visible glyph but "x", so counting them, with the one written to reach
    // column 81, gives the marks to expect.
    const std::size_t Glyphs =
        static_cast<std::size_t>(std::count(C.Text.begin(), C.Text.end(), 'x')) +
        (C.StartColumn > 80 ? 1 : 0);
    Quiet.Lines.clear();
    Fresh.PrintText(C.Text);
    EXPECT_EQ(Fresh.CursorRow(), C.EndRow);
    EXPECT_EQ(Fresh.CursorColumn(), C.EndColumn);
    EXPECT_EQ(Quiet.Lines.size(), C.RowsLeft);
    EXPECT_EQ(Quiet.BellCount, C.Text == "\a" ? 1 : 0);
    // No control code leaves a mark of its own.
    std::size_t Marks = 0;
    for (int R = 1; R <= ScreenRows; ++R) {
      for (const Cell& Each : Fresh.Page(0).Row(R)) Marks += Each.Character != ' ';
    }
    if (C.Text != "\f") {
      EXPECT_EQ(Marks, Glyphs);
    }
  }
}

TEST_F(ConsoleTest, TabWritesSpacesInTheCurrentColour) {
  Con.PrintText("abcdefghij");
  Con.SetColour(5);
  Con.PlaceCursor(1, 3);
  Con.PrintText("\t");
  // From column 3 the next stop is 9, so six spaces overwrite "cdefgh" and "ij" remains.
  EXPECT_EQ(RowText(1), "ab      ij");
  for (int C = 3; C <= 8; ++C) EXPECT_EQ(Con.Page(0).At(1, C), (Cell{' ', 5}));
  EXPECT_EQ(Con.Page(0).At(1, 9), (Cell{'i', 7}));
}

TEST_F(ConsoleTest, FormFeedClearsOnlyThePrintWindow) {
  FramedWindow();
  // 30 lines are more than the window's 21 rows, so it is filled and has scrolled before it is
  // cleared.
  for (int I = 0; I < 30; ++I) Con.PrintLine("text");
  Con.SetColour(2);
  Con.PrintText("\f");
  ExpectFrameRowsKept();
  for (int R = 3; R <= 23; ++R) {
    for (const Cell& C : Con.Page(0).Row(R)) ASSERT_EQ(C, (Cell{' ', 2}));
  }
  ExpectCursor(3, 1);
}

TEST_F(ConsoleTest, DisplayHearsOncePerOperation) {
  FramedWindow();
  const int Before = Screen.ChangedCount;
  // 2000 characters fill 25 rows. From row 3 that takes 24 line ends, of which 20 move the cursor
  // down and 4 scroll.
  Con.PrintText(std::string(2000, 'z'));  // many scrolls, one notice
  EXPECT_EQ(Screen.ChangedCount, Before + 1);
  Con.PrintEmptyLine();
  Con.PrintLine("a");
  EXPECT_EQ(Screen.ChangedCount, Before + 3);
  Con.PlaceCursor(5, 5);
  Con.SetColour(3);
  Con.SetPrintWindow(3, 23);
  // Moving the cursor, choosing a colour and setting the window change no cell, so they send no
  // notice.
  EXPECT_EQ(Screen.ChangedCount, Before + 3);
  EXPECT_EQ(Screen.LastChanged, &Con.Page(0));
}

TEST_F(ConsoleTest, RowLeftGetsTheRowBeforeItScrolls) {
  FramedWindow();
  Con.PlaceCursor(23, 1);
  Con.PrintText("bottom");
  Con.PrintText("\n");
  // The tab writes only spaces, so the row left next reads as empty text.
  Con.PrintText("\t\x7");
  Con.PrintEmptyLine();
  EXPECT_EQ(Screen.Lines, (std::vector<std::string>{"bottom", ""}));
  EXPECT_EQ(Screen.BellCount, 1);
  // Two scrolls have lifted the text from row 23 to row 21.
  EXPECT_EQ(RowText(21), "bottom");
}

}  // namespace
}  // namespace quarnel
