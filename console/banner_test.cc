/*
 * Checks the date and time texts alone, then the banner as it lands on a console. The fixture
 * fills the month names and sets up page, window and colour; ShowAt sets the fake clock and prints
 * both lines, and the tests read the result back from page 1 or from the rows the fake display was
 * handed. Tables of cases cover the suffixes, the padding, the Am and Pm marker and the rounding
 * of seconds.
 */
#include "console/banner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "system/failure.h"
#include "testing/fake_clock.h"
#include "testing/fake_display.h"

namespace quarnel {
namespace {

TEST(DateText, IsMonthDayYearWithLeadingZeros) {
  // Hundredths play no part in the date: 99 on the last day of 1999 does not move it on.
  EXPECT_EQ(DateText(LocalTime{2024, 5, 5, 14, 5, 9, 0}), "05-05-2024");
  EXPECT_EQ(DateText(LocalTime{1999, 12, 31, 23, 59, 59, 99}), "12-31-1999");
}

// The cases sit on both sides of the half second, 49 and 50, and then let the carry run through
// one field, two fields and past the last hour.
TEST(TimeText, RoundsTheSecondsAndCarriesIntoMinuteAndHour) {
  const struct {
    int Hour, Minute, Second, Hundredths;
    const char* Text;
  } Cases[] = {
      {14, 5, 9, 0, "14:05:09"},
      {0, 0, 0, 0, "00:00:00"},
      {9, 8, 7, 49, "09:08:07"},
      {9, 8, 7, 50, "09:08:08"},
      {9, 8, 7, 99, "09:08:08"},
      {9, 8, 59, 49, "09:08:59"},
      {9, 8, 59, 50, "09:09:00"},
      {9, 59, 59, 50, "10:00:00"},
      {11, 59, 59, 50, "12:00:00"},
      // The hour is not wrapped in the last half second of the day.
      {23, 59, 59, 49, "23:59:59"},
      {23, 59, 59, 50, "24:00:00"},
  };
  for (const auto& Case : Cases) {
    const LocalTime Now{2024, 5, 5, Case.Hour, Case.Minute, Case.Second, Case.Hundredths};
    EXPECT_EQ(TimeText(Now), Case.Text)
        << Case.Hour << ":" << Case.Minute << ":" << Case.Second << "." << Case.Hundredths;
  }
}

TEST(BannerMonthNames, HoldsJanuaryToDecemberAndAnEmptyEntryZero) {
  Banner Greeting;
  Greeting.FillMonthNames();
  const char* Expected[] = {"",        "January",  "February", "March",  "April",
                            "May",     "June",     "July",     "August", "September",
                            "October", "November", "December"};
  // Entry 0 is never filled, so a month number can index the array without subtracting one.
  for (int Month = 0; Month <= 12; ++Month)
    EXPECT_EQ(Greeting.MonthName(Month), Expected[Month]) << Month;
}

// The console as the run leaves it for the banner: page 1 composed while
// page 0 is shown, print window rows 3-23, cursor (3, 1), colour 3.
class BannerTest : public ::testing::Test {
 protected:
  // SetTextMode makes page 1 the written page, and SetPrintWindow puts the cursor on row 3, where
  // the first banner line is expected.
  BannerTest() {
    Greeting.FillMonthNames();
    Con.SetTextMode();
    Con.SetPrintWindow(3, 23);
    Con.SetColour(3);
  }

  // The two lines as the run prints them.
  void ShowAt(int Year, int Month, int Day, int Hour, int Minute, int Second, int Hundredths = 0) {
    Time.Time = LocalTime{Year, Month, Day, Hour, Minute, Second, Hundredths};
    Con.PrintLine(Greeting.TodayMessage(Time));
    Con.PrintLine(Banner::ProgramLogMessage);
  }
  // Row of the composed page, as bytes, trailing blanks dropped.
  std::string RowText(int Row) const { return FakeDisplay::RowText(Con.Page(1).Row(Row)); }
  // Row 3 is the window's top, so this holds the first line only if the cursor was there when
  // ShowAt ran.
  std::string FirstLine() const { return RowText(3); }
  // Columns 41 to 80 of row 3: the time part.
  std::string TimePart() const { return FirstLine().substr(40); }

  FakeDisplay Screen;
  Console Con{Screen};
  FakeClock Time;
  Banner Greeting;
};

TEST_F(BannerTest, WorkedExampleIsPrintedByteForByte) {
  ShowAt(2024, 5, 5, 14, 5, 9);
  const std::string Expected = std::string(" \xEC Today is May 5th, 2024") + std::string(15, ' ') +
                               " \xEC It is now 14:05:09 Pm";
  // 25 characters of date and 15 spaces make 40; the time part adds 13 for its opening, 8 for the
  // time and 3 for the marker.
  ASSERT_EQ(Expected.size(), 64u);
  EXPECT_EQ(FirstLine(), Expected);
  EXPECT_EQ(RowText(4), " \xEC Program.Log Bypassed");
  // The display heard of both rows as their line ends left them.
  ASSERT_EQ(Screen.Lines.size(), 2u);
  EXPECT_EQ(Screen.Lines[0], Expected);
  EXPECT_EQ(Screen.Lines[1], " \xEC Program.Log Bypassed");
}

TEST_F(BannerTest, LeavesCursorAtRowFiveColourThreeOnTheComposedPage) {
  ShowAt(2024, 5, 5, 14, 5, 9);
  // Two line ends take the cursor from row 3 to row 5; neither text is long enough to wrap.
  EXPECT_EQ(Con.CursorRow(), 5);
  EXPECT_EQ(Con.CursorColumn(), 1);
  EXPECT_EQ(Con.Colour(), 3);
  EXPECT_EQ(Con.WrittenPage(), 1);
  EXPECT_EQ(Con.ShownPage(), 0);
  // The padding between date and time is printed text too, so all 64 cells carry the colour; the
  // second line has 23.
  for (int Column = 1; Column <= 64; ++Column)
    EXPECT_EQ(Con.Page(1).At(3, Column).Colour, 3) << Column;
  for (int Column = 1; Column <= 23; ++Column)
    EXPECT_EQ(Con.Page(1).At(4, Column).Colour, 3) << Column;
  // Nothing reached the shown page.
  EXPECT_EQ(FakeDisplay::RowText(Con.Page(0).Row(3)), "");
  EXPECT_EQ(FakeDisplay::RowText(Con.Page(0).Row(4)), "");
}

// 11, 12 and 13 are the cases that a rule based on the last digit alone would get wrong; 21, 22,
// 23 and 31 go back to the special endings.
TEST_F(BannerTest, OrdinalSuffixFollowsTheDay) {
  const struct {
    int Day;
    const char* DatePart;
  } Cases[] = {
      {1, "May 1st, 2024"},   {2, "May 2nd, 2024"},   {3, "May 3rd, 2024"},
      {4, "May 4th, 2024"},   {11, "May 11th, 2024"}, {12, "May 12th, 2024"},
      {13, "May 13th, 2024"}, {21, "May 21st, 2024"}, {22, "May 22nd, 2024"},
      {23, "May 23rd, 2024"}, {31, "May 31st, 2024"},
  };
  for (const auto& Case : Cases) {
    Con.SetPrintWindow(3, 23);  // each banner starts again on row 3
    ShowAt(2024, 5, Case.Day, 14, 5, 9);
    const std::string Opening = std::string(" \xEC Today is ") + Case.DatePart;
    // The spaces are worked out from the date's length, so the case checks the suffix and the
    // padding together.
    EXPECT_EQ(FirstLine(),
              Opening + std::string(40 - Opening.size(), ' ') + " \xEC It is now 14:05:09 Pm")
        << Case.Day;
  }
}

TEST_F(BannerTest, TimePartStartsInColumnFortyOneForLongestAndShortestDate) {
  const struct {
    int Month, Day;
    const char* DatePart;
  } Cases[] = {
      {9, 23, " \xEC Today is September 23rd, 2024"},  // 32 characters, 8 spaces
      {5, 5, " \xEC Today is May 5th, 2024"},          // 25 characters, 15 spaces
  };
  for (const auto& Case : Cases) {
    // Row 3 is not cleared between cases. The new line is 64 characters as well and covers the old
    // one completely.
    Con.SetPrintWindow(3, 23);
    ShowAt(2024, Case.Month, Case.Day, 9, 15, 0);
    const std::string DatePart = Case.DatePart;
    EXPECT_EQ(FirstLine(),
              DatePart + std::string(40 - DatePart.size(), ' ') + " \xEC It is now 09:15:00 Am");
    EXPECT_EQ(FirstLine().size(), 64u);
    // Column 41 holds the blank that opens the time part, and column 42 its first visible
    // character.
    EXPECT_EQ(Con.Page(1).At(3, 41).Character, ' ');
    EXPECT_EQ(Con.Page(1).At(3, 42).Character, 0xEC);
    EXPECT_EQ(RowText(4), " \xEC Program.Log Bypassed");
  }
}

// The marker depends on the rounded hour, so 11:59:59.49 is still Am, while the unwrapped hour 24
// counts as Pm.
TEST_F(BannerTest, MarkerIsPmFromTwelveOnAndTheHourStaysInTwentyFourHourForm) {
  const struct {
    int Hour, Minute, Second, Hundredths;
    const char* TimePart;
  } Cases[] = {
      {0, 30, 0, 0, " \xEC It is now 00:30:00 Am"},
      {11, 59, 59, 0, " \xEC It is now 11:59:59 Am"},
      {11, 59, 59, 49, " \xEC It is now 11:59:59 Am"},
      {12, 0, 0, 0, " \xEC It is now 12:00:00 Pm"},
      {13, 0, 0, 0, " \xEC It is now 13:00:00 Pm"},
      {23, 59, 59, 0, " \xEC It is now 23:59:59 Pm"},
      {23, 59, 59, 50, " \xEC It is now 24:00:00 Pm"},
  };
  for (const auto& Case : Cases) {
    Con.SetPrintWindow(3, 23);
    ShowAt(2024, 5, 5, Case.Hour, Case.Minute, Case.Second, Case.Hundredths);
    EXPECT_EQ(TimePart(), Case.TimePart) << Case.Hour << ":" << Case.Minute;
  }
}

TEST_F(BannerTest, EachPartReadsTheClockAfresh) {
  // One hundredth per reading: the four date readings and the time text see
  // 11:59:59.45-.49; only the marker's reading rounds up to 12:00:00.
  Time.Step = 1;
  ShowAt(2024, 5, 5, 11, 59, 59, 45);
  // Day, month, the day again for its suffix, year, time text and marker take one reading each.
  EXPECT_EQ(Time.Readings, 6);
  EXPECT_EQ(TimePart(), " \xEC It is now 11:59:59 Pm");
}

}  // namespace
}  // namespace quarnel
