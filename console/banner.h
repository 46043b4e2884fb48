#ifndef QUARNEL_CONSOLE_BANNER_H
#define QUARNEL_CONSOLE_BANNER_H

#include <array>
#include <string>

#include "console/console.h"
#include "conversion/location.h"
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
  // Location 100: the month names from the stored month text.
  void FillMonthNames();
  // Location 300: builds and prints the two banner lines, reading the date
  // and the time afresh at each use.
  void Show(Console& Screen, Clock& Time, LocationTracker& Location);

  // Index 1-12; 0 stays empty.
  std::array<std::string, 13> MonthNames;
  std::string Message;

 private:
  void EchoMessage(Console& Screen, LocationTracker& Location);
};

}  // namespace quarnel

#endif
