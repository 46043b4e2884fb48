/*
 * Drives the run clock with a fake system clock that is set by hand and can move on between two
 * readings. The tables cover single readings, the two start readings, readings carried past
 * midnight and elapsed times. Floats are compared for exact equality, so an expected value must be
 * the very float that the clock's arithmetic yields, not merely a close one.
 */
#include "console/run_clock.h"

#include <gtest/gtest.h>

#include "testing/fake_clock.h"

namespace quarnel {
namespace {

TEST(RunClockReadClock, GivesSecondsSinceMidnightAsTheNearestSinglePrecisionReal) {
  // 13:53:20.12 is 5000012 hundredths, or 50000.12 seconds. Floats of this size lie 1/256 apart,
  // and the nearest one is 50000.12109375.
  const struct {
    int Hour, Minute, Second, Hundredths;
    float Seconds;
  } Cases[] = {
      {0, 0, 0, 0, 0.0f},
      {0, 0, 0, 1, 0.01f},
      {0, 0, 1, 0, 1.0f},
      {13, 53, 20, 12, 50000.12109375f},  // 50000.12 lies between two floats
      {14, 5, 9, 0, 50709.0f},
      {23, 59, 59, 99, 86399.99f},
  };
  for (const auto& Case : Cases) {
    FakeClock System;
    System.Set(Case.Hour, Case.Minute, Case.Second, Case.Hundredths);
    RunClock Clock(System);
    EXPECT_EQ(Clock.ReadClock(), Case.Seconds)
        << Case.Hour << ":" << Case.Minute << ":" << Case.Second << "." << Case.Hundredths;
  }
}

TEST(RunClockStartReadings, DeadlineIsTheSecondReadingPlusSixty) {
  const struct {
    int Hour, Minute, Second, Hundredths;
    long Step;
    float StartTime, ExitDeadline;
  } Cases[] = {
      {14, 5, 9, 0, 0, 50709.0f, 50769.0f},
      // The second reading comes 7 hundredths after the first.
      {14, 5, 9, 0, 7, 50709.0f, 50709.07f + 60.0f},
      // Midnight between the two readings: the deadline still lies a minute
      // after the start, on the run's own day count.
      {23, 59, 59, 99, 1, 86399.99f, 86460.0f},
  };
  for (const auto& Case : Cases) {
    FakeClock System;
    System.Set(Case.Hour, Case.Minute, Case.Second, Case.Hundredths);
    System.Step = Case.Step;
    RunClock Clock(System);
    Clock.TakeStartReadings();
    // Two readings, no more and no fewer: the deadline rests on a reading of its own and is not
    // derived from StartTime.
    EXPECT_EQ(System.Readings, 2);
    EXPECT_EQ(Clock.StartTime(), Case.StartTime) << Case.Hour << ":" << Case.Minute;
    EXPECT_EQ(Clock.ExitDeadline(), Case.ExitDeadline) << Case.Hour << ":" << Case.Minute;
  }
}

TEST(RunClockReadRunClock, CountsReadingsAfterMidnightOnFromTheStartDay) {
  const struct {
    int Hour, Minute, Second, Hundredths;
    float Reading;
  } Cases[] = {
      {23, 59, 30, 0, 86370.0f},  // the start itself
      {23, 59, 59, 99, 86399.99f}, {0, 0, 0, 0, 86400.0f},
      {0, 0, 10, 50, 86410.5f},    {0, 0, 30, 0, 86430.0f},  // the deadline of a start at 23:59:30
  };
  FakeClock System;
  System.Set(23, 59, 30);
  RunClock Clock(System);
  // The start stays at 86370 for all cases while the fake time moves on. At 00:00:10.50 the clock
  // reads 10.5, which is below the start, so a day is added and 86410.5 comes out.
  Clock.TakeStartReadings();
  // The last case is meant to fall exactly on the deadline, so the test stops here if that is not
  // 86370 + 60.
  ASSERT_EQ(Clock.ExitDeadline(), 86430.0f);
  for (const auto& Case : Cases) {
    System.Set(Case.Hour, Case.Minute, Case.Second, Case.Hundredths);
    EXPECT_EQ(Clock.ReadRunClock(), Case.Reading)
        << Case.Hour << ":" << Case.Minute << ":" << Case.Second << "." << Case.Hundredths;
  }
}

TEST(RunClockElapsed, IsTheTimeSinceTheStartAcrossMidnightToo) {
  const struct {
    int StartHour, StartMinute, StartSecond, StartHundredths;
    int EndHour, EndMinute, EndSecond, EndHundredths;
    float Elapsed;
  } Cases[] = {
      {14, 5, 9, 0, 14, 5, 9, 0, 0.0f},
      {14, 5, 9, 0, 14, 6, 19, 50, 70.5f},
      {23, 59, 59, 0, 0, 0, 1, 0, 2.0f},
      {23, 0, 0, 0, 1, 0, 0, 0, 7200.0f},
  };
  for (const auto& Case : Cases) {
    FakeClock System;
    System.Set(Case.StartHour, Case.StartMinute, Case.StartSecond, Case.StartHundredths);
    RunClock Clock(System);
    // Fixes the start before the fake time is moved to the end of the run.
    Clock.TakeStartReadings();
    System.Set(Case.EndHour, Case.EndMinute, Case.EndSecond, Case.EndHundredths);
    // Elapsed gets the raw time of day here, not a carried reading, and adds the day itself: from
    // 23:59:59 to 00:00:01 the difference is 1 - 86399 = -86398, and a day more makes 2.
    EXPECT_EQ(Clock.Elapsed(Clock.ReadClock()), Case.Elapsed)
        << Case.StartHour << ":" << Case.StartMinute << " -> " << Case.EndHour << ":"
        << Case.EndMinute;
  }
}

}  // namespace
}  // namespace quarnel
