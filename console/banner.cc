/*
 * Builds the banner texts from clock readings. TodayMessage takes a new reading for each part,
 * formats it with DateText or TimeText and picks numbers out again by position, so it depends on
 * the fixed MM-DD-YYYY and HH:MM:SS layouts. FillMonthNames has to run before it, or the month is
 * left out of the message.
 */
#include "console/banner.h"

#include <cstdio>
#include <string_view>

namespace quarnel {
namespace {

constexpr std::string_view StoredMonthText[] = {
    " January, February, March, April, May, June",
    " July, August, September, October, November, December",
};

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\n'; }

// The number read from a two-digit field.
int NumberAt(const std::string& Text, std::size_t Position) {
  // Both characters must be digits; nothing is checked. Position 3 of "05-23-2024" gives 23.
  return (Text[Position] - '0') * 10 + (Text[Position + 1] - '0');
}

std::string OrdinalSuffix(int Day) {
  // 11, 12 and 13 match none of the tests and so get "th".
  if (Day == 1 || Day == 21 || Day == 31) return "st";
  if (Day == 2 || Day == 22) return "nd";
  if (Day == 3 || Day == 23) return "rd";
  return "th";
}

}  // namespace

std::string DateText(const LocalTime& Now) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%02d-%02d-%04d", Now.Month, Now.Day, Now.Year);
  return Text;
}

std::string TimeText(const LocalTime& Now) {
  int Hour = Now.Hour;
  int Minute = Now.Minute;
  int Second = Now.Second + (Now.Hundredths >= 50 ? 1 : 0);
  // The carry runs upwards: 9:59:59.50 becomes second 60, then minute 60, then 10:00:00.
  if (Second == 60) Second = 0, ++Minute;
  if (Minute == 60) Minute = 0, ++Hour;
  char Text[16];
  std::snprintf(Text, sizeof Text, "%02d:%02d:%02d", Hour, Minute, Second);
  return Text;
}

void Banner::FillMonthNames() {
  unsigned Index = 1;
  for (std::string_view Line : StoredMonthText) {
    std::size_t Position = 0;
    while (Position < Line.size() && Index < MonthNames_.size()) {
      while (Position < Line.size() && IsBlank(Line[Position])) ++Position;
      std::size_t End = Line.find(',', Position);
      if (End == std::string_view::npos) End = Line.size();
      std::string Item(Line.substr(Position, End - Position));
      while (!Item.empty() && Item.back() == ' ') Item.pop_back();
      MonthNames_[Index++] = Item;
      // After the last item this is one past the line's size, which ends the loop.
      Position = End + 1;
    }
  }
}

std::string Banner::TodayMessage(Clock& Time) const {
  std::string Message = " \xEC Today is ";
  const int Day = NumberAt(DateText(Time.Now()), 3);
  const std::string DayText = std::string(1, ' ').append(std::to_string(Day));
  const int Month = NumberAt(DateText(Time.Now()), 0);
  Message += MonthName(Month) + DayText;
  Message += OrdinalSuffix(NumberAt(DateText(Time.Now()), 3));
  Message += ", ";
  Message += DateText(Time.Now()).substr(6, 4);
  // Pads the date part so that the time part starts in column 41.
  Message.resize(40, ' ');
  Message += " \xEC It is now ";
  Message += TimeText(Time.Now());
  // This reading is later than the printed time, so the two can fall on different sides of noon.
  Message += NumberAt(TimeText(Time.Now()), 0) > 11 ? " Pm" : " Am";
  return Message;
}

}  // namespace quarnel
