/*
 * Checks character widths and UTF-8 reading against tables of expected results, and checks the
 * quick width lookup against the plain range search. The tests share no state, so they can run in
 * any order.
 */
#include "system/text/column_width.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel {
namespace {

TEST(ColumnWidth, CountsEachCharacterByItsWidthAndCategory) {
  // The cases reach each path of ColumnsOf: the shortcut below 0x300, the table up to 0xFFFF, and
  // the range search from 0x10000 on.
  const struct {
    char32_t CodePoint;
    int Columns;
    const char* What;
  } Cases[] = {
      {U'a', 1, "ASCII"},
      {U'\t', 1, "a control character"},
      {0x00B1, 1, "East Asian ambiguous"},
      {0x00AD, 0, "the soft hyphen (Cf)"},
      {0x0416, 1, "Cyrillic"},
      {0x03A9, 1, "Greek"},
      {0x0301, 0, "a combining acute accent (Mn)"},
      {0x20DD, 0, "a combining enclosing circle (Me)"},
      {0x200B, 0, "a zero width space (Cf)"},
      {0xFEFF, 0, "the byte order mark (Cf)"},
      {0x1100, 2, "a Hangul leading consonant"},
      {0x6F22, 2, "a CJK ideograph"},
      {0xFF21, 2, "a fullwidth letter"},
      {0xFF61, 1, "a halfwidth katakana mark"},
      {0x1F389, 2, "an emoji"},
      {0x20000, 2, "a CJK ideograph of four bytes"},
      {0x3FFFD, 2, "an unassigned point of a wide block"},
      {0xE0001, 0, "a tag (Cf)"},
      {0x10FFFF, 1, "the last code point"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(ColumnsOf(Case.CodePoint), Case.Columns) << Case.What;
}

TEST(ColumnWidth, TheTableOfThePlaneGivesWhatTheRangesGive) {
  // Running to 0x11000 crosses the table's end at 0x10000, so an off-by-one there would show;
  // ASSERT stops at the first mismatch instead of reporting thousands.
  for (char32_t Point = 0; Point < 0x11000; ++Point)
    ASSERT_EQ(ColumnsOf(Point), ColumnsOfPlainly(Point)) << static_cast<unsigned>(Point);
}

TEST(ColumnWidth, TakesWellFormedCharactersAndBrokenBytesOneByOne) {
  const struct {
    std::string Text;
    char32_t CodePoint;
    // Bytes to step over: 1 for a broken sequence even when later bytes fitted, so those are read
    // again on their own.
    std::size_t Size;
  } Cases[] = {
      {"a", U'a', 1},
      {"\xD0\xB6x", 0x0436, 2},
      {"\xE6\xBC\xA2", 0x6F22, 3},
      {"\xF0\xA0\x80\x80", 0x20000, 4},
      {"\xD0", 0xFFFD, 1},              // cut short
      {"\xBE\xD0", 0xFFFD, 1},          // a continuation byte first
      {"\xC0\xAF", 0xFFFD, 1},          // overlong
      {"\xED\xA0\x80", 0xFFFD, 1},      // a surrogate
      {"\xF4\x90\x80\x80", 0xFFFD, 1},  // above U+10FFFF
      {"\xE6\xBCx", 0xFFFD, 1},
  };
  for (const auto& Case : Cases) {
    const Utf8Character Front = FrontCharacter(Case.Text);
    EXPECT_EQ(Front.CodePoint, Case.CodePoint) << Case.Text;
    EXPECT_EQ(Front.Size, Case.Size) << Case.Text;
  }
  // e 1, accent 0, space 1, ideograph 2, cut-off lead byte 1: 5 columns.
  EXPECT_EQ(ColumnsOf(std::string("e\xCC\x81 \xE6\xBC\xA2\xD0")), 5u);
}

}  // namespace
}  // namespace quarnel
