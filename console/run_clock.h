#ifndef QUARNEL_CONSOLE_RUN_CLOCK_H
#define QUARNEL_CONSOLE_RUN_CLOCK_H

// The console clock: the time of day the summary and the countdown read,
// and the two readings of the start-up.

#include "system/clock.h"

namespace quarnel {

inline constexpr float SecondsPerDay = 86400.0f;

class RunClock {
 public:
  explicit RunClock(Clock& System) : System_(System) {}

  // The time of day in seconds since midnight, with hundredths, in single
  // precision; it restarts at 0 at midnight.
  float ReadClock();
  // StartTime, then ExitDeadline from a second reading plus 60 seconds.
  void TakeStartReadings();
  // A reading counted on from the day the run started: a run is shorter than
  // a day, so a reading below StartTime lies after midnight.
  float ReadRunClock();
  // EndTime - StartTime, across midnight too.
  float Elapsed(float EndTime) const;

  float StartTime() const { return StartTime_; }
  float ExitDeadline() const { return ExitDeadline_; }

 private:
  float ContinuedPastMidnight(float Reading) const;

  Clock& System_;
  float StartTime_ = 0.0f;
  float ExitDeadline_ = 0.0f;
};

}  // namespace quarnel

#endif
