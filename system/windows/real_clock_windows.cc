// The host's local time on Windows.

#include "system/real_clock.h"

#include <windows.h>

namespace quarnel {

LocalTime RealClock::Now() {
  SYSTEMTIME Local{};
  GetLocalTime(&Local);
  LocalTime Now;
  Now.Year = Local.wYear;
  Now.Month = Local.wMonth;
  Now.Day = Local.wDay;
  Now.Hour = Local.wHour;
  Now.Minute = Local.wMinute;
  Now.Second = Local.wSecond;
  Now.Hundredths = Local.wMilliseconds / 10;
  return Now;
}

}  // namespace quarnel
