/*
 * Turns the system's time of day into seconds and carries readings past midnight on from the start
 * time, so TakeStartReadings has to run before the other results mean anything.
 */
#include "console/run_clock.h"

namespace quarnel {

float RunClock::ReadClock() {
  const LocalTime Now = System_.Now();
  const long Hundredths =
      ((static_cast<long>(Now.Hour) * 60 + Now.Minute) * 60 + Now.Second) * 100 + Now.Hundredths;
  return static_cast<float>(static_cast<double>(Hundredths) / 100.0);
}

void RunClock::TakeStartReadings() {
  StartTime_ = ReadClock();
  // StartTime_ must be set first, as the comparison uses it: after a start at 86399.99 a second
  // reading of 0 becomes 86400, and the deadline 86460.
  ExitDeadline_ = ContinuedPastMidnight(ReadClock()) + 60.0f;
}

float RunClock::ContinuedPastMidnight(float Reading) const {
  return Reading < StartTime_ ? Reading + SecondsPerDay : Reading;
}

float RunClock::ReadRunClock() { return ContinuedPastMidnight(ReadClock()); }

float RunClock::Elapsed(float EndTime) const {
  const float Difference = EndTime - StartTime_;
  return Difference < 0.0f ? Difference + SecondsPerDay : Difference;
}

}  // namespace quarnel
