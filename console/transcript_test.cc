/*
 * Prints through a console into a temporary file and compares the whole text that arrives there. A
 * row becomes one UTF-8 line when the cursor leaves it, without its trailing blanks, while a row
 * still being printed waits for Finish.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "testing/transcript_file_fixture.h"

namespace quarnel {
namespace {

// The console printing into a transcript written to a temporary file, read
// back whole.
class TranscriptTest : public ::testing::Test, protected TranscriptFile {
 protected:
  // Screen comes from the TranscriptFile base, which is constructed before the member Con that
  // prints to it.
  TranscriptTest() : Con(Screen) {}

  Console Con;
};

TEST_F(TranscriptTest, EachRowLeftBecomesOneUtf8Line) {
  Con.PrintLine(" \xEC Today is");
  Con.PrintLine("\xB0\xB1\xB2 shades \x10\x11");
  Con.PrintEmptyLine();
  // The NUL is added as a char because a string literal would end at it. It counts as blank like
  // the spaces after it, so the line ends after the word.
  Con.PrintLine(std::string("trailing") + '\0' + "   ");
  EXPECT_EQ(Written(),
            " \u221E Today is\n"
            "\u2591\u2592\u2593 shades \u25BA\u25C4\n"
            "\n"
            "trailing\n");
}

TEST_F(TranscriptTest, RowsEndAfterTheirLastShownCellAtAnyColumn) {
  std::string Expected;
  // At width 80 the text fills the row, and still only one line end may follow, with no empty line
  // after it.
  for (int Width : {1, 7, 8, 9, 16, 17, 79, 80}) {
    const std::string Front(static_cast<std::size_t>(Width - 1), 'x');
    Con.PrintLine(Front + "\x7F");  // the last glyph is not ASCII
    Expected += Front + "\u2302\n";
  }
  EXPECT_EQ(Written(), Expected);
}

TEST_F(TranscriptTest, WrappedAndScrolledRowsAppearInOrder) {
  Con.SetPrintWindow(3, 23);
  // Thirty lines overflow the 21 rows of the window, so early rows scroll away, yet each must be
  // written exactly once.
  for (int I = 0; I < 30; ++I) Con.PrintLine("line " + std::to_string(I));
  Con.PrintLine(std::string(80, 'a') + "b");
  std::string Expected;
  for (int I = 0; I < 30; ++I) Expected += "line " + std::to_string(I) + "\n";
  Expected += std::string(80, 'a') + "\nb\n";
  EXPECT_EQ(Written(), Expected);
}

TEST_F(TranscriptTest, FinishWritesTheCursorRowUnlessBlank) {
  Con.PrintText("no line end");
  Con.Refresh();
  EXPECT_EQ(Written(), "");  // not yet left
  Con.Finish();
  EXPECT_EQ(Written(), "no line end\n");
}

TEST_F(TranscriptTest, FinishOnABlankRowAddsNothing) {
  Con.PrintLine("done");
  Con.Finish();
  EXPECT_EQ(Written(), "done\n");
  EXPECT_TRUE(Screen.Redirected());
}

TEST_F(TranscriptTest, SharedBufferKeepsOrderWithOtherWriters) {
  Con.PrintLine("before");
  // The text of the other writer goes through unchanged, carriage returns included.
  Out.Write("\r\nreport\r\n");
  Con.PrintLine("after");
  EXPECT_EQ(Written(), "before\n\r\nreport\r\nafter\n");
}

TEST_F(TranscriptTest, RefreshFlushes) {
  Con.PrintLine("flushed");
  Con.Refresh();
  EXPECT_EQ(File_.Content(), "flushed\n");
}

}  // namespace
}  // namespace quarnel
