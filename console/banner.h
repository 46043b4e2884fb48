#ifndef QUARNEL_CONSOLE_BANNER_H
#define QUARNEL_CONSOLE_BANNER_H

// The date and time banner: the texts of its two lines.

#include <array>
#include <string>
#include <string_view>

#include "system/clock.h"

namespace quarnel {

// The system date as MM-DD-YYYY.
std::string DateText(const LocalTime& Now);
// The time of day as HH:MM:SS, the seconds rounded to the nearest one; in
// the last half second of the day the hour reads 24.
std::string TimeText(const LocalTime& Now);

// The two lines that greet the user at the top of the print window.
class Banner {
 public:
  // The second line.
  static constexpr std::string_view ProgramLogMessage = " \xEC Program.Log Bypassed";

  // The month names from the stored month text.
  void FillMonthNames();
  // Month 1-12; 0 is empty.
  const std::string& MonthName(int Month) const {
    return MonthNames_[static_cast<unsigned>(Month)];
  }
  // The first line: the date and the time, read afresh for each of its parts.
  std::string TodayMessage(Clock& Time) const;

 private:
  std::array<std::string, 13> MonthNames_;
};

}  // namespace quarnel

#endif
