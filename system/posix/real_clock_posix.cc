/*
 * Reads the system's real-time clock once and splits that instant into local calendar fields and
 * hundredths of a second.
 */
#include "system/real_clock.h"

#include <ctime>

namespace quarnel {

LocalTime RealClock::Now() {
  timespec Instant{};
  clock_gettime(CLOCK_REALTIME, &Instant);
  tm Local{};
  localtime_r(&Instant.tv_sec, &Local);
  LocalTime Now;
  // tm counts years from 1900 and months from 0.
  Now.Year = Local.tm_year + 1900;
  Now.Month = Local.tm_mon + 1;
  Now.Day = Local.tm_mday;
  Now.Hour = Local.tm_hour;
  Now.Minute = Local.tm_min;
  Now.Second = Local.tm_sec > 59 ? 59 : Local.tm_sec;  // a leap second reads as :59
  // 999,999,999 ns gives 99.
  Now.Hundredths = static_cast<int>(Instant.tv_nsec / 10'000'000);
  return Now;
}

}  // namespace quarnel
