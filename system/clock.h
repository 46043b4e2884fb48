#ifndef QUARNEL_SYSTEM_CLOCK_H
#define QUARNEL_SYSTEM_CLOCK_H

// The clock service, read for the banner, the summary and every timed wait.

namespace quarnel {

// The local date and time of day, with hundredths of a second.
struct LocalTime {
  int Year = 2000;
  int Month = 1;  // 1-12
  int Day = 1;    // 1-31
  int Hour = 0;   // 0-23
  int Minute = 0;
  int Second = 0;
  int Hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
};

}  // namespace quarnel

#endif
