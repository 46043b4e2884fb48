#ifndef QUARNEL_TESTING_FAKE_CLOCK_H
#define QUARNEL_TESTING_FAKE_CLOCK_H

// A fake clock, for tests of everything that reads the time.

#include "system/clock.h"

namespace quarnel {

// A clock that tests set, and that moves on by Step hundredths at every
// reading, so that waits on it come to an end.
class FakeClock : public Clock {
 public:
  LocalTime Now() override {
    LocalTime Reading = Time;
    Advance(Step);
    ++Readings;
    return Reading;
  }

  void Set(int Hour, int Minute, int Second, int Hundredths = 0) {
    Time.Hour = Hour;
    Time.Minute = Minute;
    Time.Second = Second;
    Time.Hundredths = Hundredths;
  }

  // Moves the time of day on; past midnight it starts again at 0 (the date
  // stays, which no test relies on).
  void Advance(long Hundredths) {
    long Total = ((static_cast<long>(Time.Hour) * 60 + Time.Minute) * 60 + Time.Second) * 100 +
                 Time.Hundredths + Hundredths;
    Total %= 24L * 3600 * 100;
    Time.Hundredths = static_cast<int>(Total % 100);
    Time.Second = static_cast<int>(Total / 100 % 60);
    Time.Minute = static_cast<int>(Total / 6000 % 60);
    Time.Hour = static_cast<int>(Total / 360000);
  }

  LocalTime Time{2024, 5, 5, 14, 5, 9, 0};
  long Step = 0;
  int Readings = 0;
};

}  // namespace quarnel

#endif
