#include "console/countdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "testing/fake_clock.h"
#include "testing/fake_display.h"
#include "testing/fake_interrupts.h"
#include "testing/fake_keyboard.h"

namespace quarnel {
namespace {

const std::string Notice = " \xEC Touch any key to Abort one minute Window";

// The wind-up as the run reaches it: print window 3-23 on the shown page,
// the summary's last colour still set, the start readings a given time ago.
struct Rig {
  Rig() {
    Con.SetPrintWindow(3, 23);
    Con.SetColour(11);
  }

  // Takes the start readings at Hour:Minute:Second, then lets Hundredths go
  // by before the countdown; from then on each reading moves the clock on by
  // Step hundredths.
  void StartAt(int Hour, int Minute, int Second, long Hundredths, long Step) {
    System.Set(Hour, Minute, Second);
    Clock.TakeStartReadings();
    System.Advance(Hundredths);
    System.Step = Step;
  }
  void RunCountdown(const std::string& Tail = "") {
    ClosingCountdown(Con, Keys, Breaks, Clock, Tail);
  }

  // The figures shown, in order, from the rows between the notice line and
  // the closing empty line.
  std::vector<int> Figures() const {
    std::vector<int> Shown;
    for (std::size_t Row = 2; Row + 1 < Screen.Lines.size(); ++Row) {
      std::istringstream Text(Screen.Lines[Row]);
      for (int Figure; Text >> Figure;) Shown.push_back(Figure);
    }
    return Shown;
  }
  // A row exactly as the console holds it, trailing blanks kept.
  std::string FullRow(int Row) const {
    std::string Text;
    for (const Cell& C : Con.Page(0).Row(Row)) Text += static_cast<char>(C.Character);
    return Text;
  }

  FakeDisplay Screen;
  Console Con{Screen};
  FakeKeyboard Keys;
  FakeInterrupts Breaks;
  FakeClock System;
  RunClock Clock{System};
};

class CountdownTest : public ::testing::Test, protected Rig {
 protected:
  // The figures From down to To, each in the numeric print form.
  static std::string FigureRun(int From, int To) {
    std::string Text;
    for (int Figure = From; Figure >= To; --Figure) Text += " " + std::to_string(Figure) + " ";
    return Text;
  }
};

TEST_F(CountdownTest, ATailSkipsTheWindowAndPrintsNothing) {
  StartAt(14, 5, 9, 230, 1);
  const int ReadingsBefore = System.Readings;
  Keys.Keys.push_back("x");
  RunCountdown("/Q ");
  EXPECT_EQ(Con.Colour(), 7);
  EXPECT_TRUE(Screen.Lines.empty());
  EXPECT_EQ(Screen.ChangedCount, 0);
  EXPECT_EQ(Con.CursorRow(), 3);
  EXPECT_EQ(Con.CursorColumn(), 1);
  EXPECT_EQ(FullRow(3), std::string(80, ' '));
  EXPECT_EQ(Keys.Polls, 0);
  EXPECT_EQ(Keys.Keys.size(), 1u);
  EXPECT_EQ(System.Readings, ReadingsBefore);
}

TEST_F(CountdownTest, NearOrPastTheDeadlineShowsAtMostOneFigure) {
  const struct {
    const char* Name;
    long HundredthsSinceStart;
    const char* FigureRow;
    int Polls;
  } Cases[] = {
      {"deadline reached", 6000, "", 0},
      {"deadline long passed", 9000, "", 0},
      {"half a second left", 5950, " 0", 25},
      // The deadline comes between the loop's test and the figure's reading.
      {"one hundredth left", 5999, "-1", 1},
  };
  for (const auto& Case : Cases) {
    Rig Each;  // one hundredth per reading
    Each.StartAt(14, 5, 9, Case.HundredthsSinceStart, 1);
    Each.RunCountdown();
    EXPECT_EQ(Each.Screen.Lines, (std::vector<std::string>{"", Notice, Case.FigureRow, ""}))
        << Case.Name;
    EXPECT_EQ(Each.Con.CursorRow(), 7) << Case.Name;
    EXPECT_EQ(Each.Con.CursorColumn(), 1) << Case.Name;
    EXPECT_EQ(Each.Con.Colour(), 7) << Case.Name;
    EXPECT_EQ(Each.Keys.Polls, Case.Polls) << Case.Name;
  }
}

TEST_F(CountdownTest, FiguresCountDownToZeroTwentyToARow) {
  StartAt(14, 5, 9, 230, 1);
  RunCountdown();
  // Twenty two-digit figures fill row 5 exactly; the next starts row 6.
  EXPECT_EQ(FullRow(5), FigureRun(57, 38));
  EXPECT_EQ(FullRow(6), FigureRun(37, 18));
  EXPECT_EQ(FullRow(7), FigureRun(17, 0) + std::string(18, ' '));
  EXPECT_EQ(Screen.Lines.size(), 6u);
  EXPECT_EQ(Screen.Lines[0], "");
  EXPECT_EQ(Screen.Lines[1], Notice);
  EXPECT_EQ(Screen.Lines.back(), "");
  EXPECT_EQ(Con.CursorRow(), 9);
  EXPECT_EQ(Con.CursorColumn(), 1);
  EXPECT_EQ(Con.Colour(), 7);
  for (int Column = 1; Column <= 43; ++Column) EXPECT_EQ(Con.Page(0).At(4, Column).Colour, 7);
  for (int Column = 1; Column <= 80; ++Column) EXPECT_EQ(Con.Page(0).At(5, Column).Colour, 7);
  // The window ended at the deadline, not before.
  EXPECT_GE(Clock.ReadClock(), Clock.ExitDeadline());
  EXPECT_LT(Clock.ReadClock(), Clock.ExitDeadline() + 0.1f);
}

TEST_F(CountdownTest, AKeyWaitingBeforehandEndsTheWindowAfterTheFirstFigure) {
  StartAt(14, 5, 9, 230, 1);
  Keys.Keys.push_back(std::string("\0\x3B", 2));  // a function key
  RunCountdown();
  EXPECT_EQ(Screen.Lines, (std::vector<std::string>{"", Notice, " 57", ""}));
  EXPECT_EQ(Keys.Polls, 1);
  EXPECT_TRUE(Keys.Keys.empty());
  EXPECT_EQ(Keys.Waits, 0);
}

TEST_F(CountdownTest, AKeyDuringTheWindowEndsItWithinTheSamePass) {
  // Pass 1 shows 57; the clock reaches the next figure in pass 51.
  const struct {
    int KeyAtPoll;
    std::vector<int> Figures;
  } Cases[] = {
      {2, {57}},
      {50, {57}},
      {51, {57, 56}},
      {52, {57, 56}},
  };
  for (const auto& Case : Cases) {
    Rig Each;
    Each.Keys.OnPoll = [&Case](FakeKeyboard& Board) {
      if (Board.Polls == Case.KeyAtPoll) Board.Keys.push_back("a");
    };
    Each.StartAt(14, 5, 9, 230, 1);
    Each.RunCountdown();
    EXPECT_EQ(Each.Figures(), Case.Figures) << Case.KeyAtPoll;
    EXPECT_EQ(Each.Keys.Polls, Case.KeyAtPoll);
    EXPECT_EQ(Each.Keys.Waits, Case.KeyAtPoll - 1) << Case.KeyAtPoll;
    EXPECT_EQ(Each.Screen.Lines.back(), "");
  }
}

// Records what the display had been told by the time each wait began.
class WatchingKeyboard : public FakeKeyboard {
 public:
  explicit WatchingKeyboard(const FakeDisplay& Screen) : Screen_(Screen) {}
  void AwaitKey(double MaxSeconds) override {
    FakeKeyboard::AwaitKey(MaxSeconds);
    RefreshesBeforeWait.push_back(Screen_.RefreshCount);
    Longest = std::max(Longest, MaxSeconds);
  }
  std::vector<int> RefreshesBeforeWait;
  double Longest = 0;

 private:
  const FakeDisplay& Screen_;
};

TEST_F(CountdownTest, BringsTheScreenUpToDateBeforeEachWait) {
  WatchingKeyboard Watching(Screen);
  Watching.OnPoll = [](FakeKeyboard& Board) {
    if (Board.Polls == 60) Board.Keys.push_back("a");
  };
  StartAt(14, 5, 9, 230, 1);
  FakeInterrupts None;
  ClosingCountdown(Con, Watching, None, Clock, "");
  ASSERT_EQ(Watching.RefreshesBeforeWait.size(), 59u);
  for (std::size_t Wait = 0; Wait < Watching.RefreshesBeforeWait.size(); ++Wait)
    EXPECT_EQ(Watching.RefreshesBeforeWait[Wait], static_cast<int>(Wait) + 1);
  // Each wait lasts until the next figure is due, not a short poll.
  EXPECT_GT(Watching.Longest, 0.9);
  EXPECT_LE(Watching.Longest, 1.0);
  EXPECT_EQ(Screen.RefreshCount, 59);
}

// A clock of the host as the program sees it: time runs in microseconds,
// readings give whole hundredths. Waiting for a key that never comes takes
// the time asked for, rounded up to the millisecond as poll() does, and a
// little more, since a sleeper wakes late.
class SleepingHost : public Clock, public FakeKeyboard {
 public:
  explicit SleepingHost(std::int64_t StartMicroseconds) : Microseconds_(StartMicroseconds) {}
  LocalTime Now() override {
    LocalTime Reading;
    const std::int64_t Hundredths = Microseconds_ / 10000;
    Reading.Hundredths = static_cast<int>(Hundredths % 100);
    Reading.Second = static_cast<int>(Hundredths / 100 % 60);
    Reading.Minute = static_cast<int>(Hundredths / 6000 % 60);
    Reading.Hour = static_cast<int>(Hundredths / 360000);
    Microseconds_ += 2;
    return Reading;
  }
  void AwaitKey(double MaxSeconds) override {
    FakeKeyboard::AwaitKey(MaxSeconds);
    constexpr std::int64_t WakesLate = 300;
    Microseconds_ += static_cast<std::int64_t>(std::ceil(MaxSeconds * 1000)) * 1000 + WakesLate;
  }

 private:
  std::int64_t Microseconds_;
};

// A figure for every second of the minute, however the start lies within
// its hundredth, and about one wait per figure.
TEST(CountdownOnTime, EveryFigureComesAndTheWaitIsOnePerFigure) {
  std::vector<int> FullMinute;
  for (int Figure = 60; Figure >= 1; --Figure) FullMinute.push_back(Figure);
  const std::int64_t Microseconds = std::int64_t{14} * 3600 * 1000000;
  for (const std::int64_t Into : {0, 2500, 5000, 9990}) {
    SCOPED_TRACE(std::to_string(Into) + " us into the hundredth");
    SleepingHost Host(Microseconds + Into);
    RunClock Time(Host);
    Time.TakeStartReadings();
    FakeDisplay Screen;
    Console Con(Screen);
    Con.SetPrintWindow(3, 23);
    FakeInterrupts None;
    ClosingCountdown(Con, Host, None, Time, "");
    std::vector<int> Shown;
    for (std::size_t Row = 2; Row + 1 < Screen.Lines.size(); ++Row) {
      std::istringstream Text(Screen.Lines[Row]);
      for (int Figure; Text >> Figure;) Shown.push_back(Figure);
    }
    // The first figure comes in the start's own hundredth: 60.
    ASSERT_GE(Shown.size(), 60u);
    Shown.resize(60);
    EXPECT_EQ(Shown, FullMinute);
    EXPECT_LE(Host.Waits, 2 * 61);
  }
}

TEST_F(CountdownTest, CtrlBreakDuringTheWindowEndsTheRun) {
  StartAt(14, 5, 9, 230, 1);
  Keys.OnPoll = [this](FakeKeyboard& Board) {
    if (Board.Polls == 10) Breaks.BreakPending = true;
  };
  EXPECT_THROW(RunCountdown(), BreakRequested);
  EXPECT_EQ(Keys.Polls, 10);
}

TEST_F(CountdownTest, WindowRunsAcrossMidnightAndEndsAMinuteAfterTheStart) {
  constexpr int SafetyPoll = 20000;  // the minute takes about 3000 polls
  // Midnight halfway through the window, ten seconds and one second after
  // the start.
  const int StartSeconds[] = {30, 50, 59};
  std::vector<int> FullMinute;
  for (int Figure = 59; Figure >= 0; --Figure) FullMinute.push_back(Figure);
  for (const int Second : StartSeconds) {
    Rig Each;
    // A key long after the minute stops a window that would not end.
    Each.Keys.OnPoll = [](FakeKeyboard& Board) {
      if (Board.Polls == SafetyPoll) Board.Keys.push_back("a");
    };
    Each.StartAt(23, 59, Second, 0, 1);
    ASSERT_EQ(Each.Clock.ExitDeadline(), Each.Clock.StartTime() + 60.0f);
    Each.RunCountdown();
    EXPECT_LT(Each.Keys.Polls, SafetyPoll) << Second;
    // Every second of the minute shows, midnight or not.
    EXPECT_EQ(Each.Figures(), FullMinute) << Second;
    // The clock stands just past the deadline, on the next day.
    EXPECT_EQ(Each.System.Time.Hour, 0) << Second;
    EXPECT_EQ(Each.System.Time.Minute, 0) << Second;
    EXPECT_EQ(Each.System.Time.Second, Second) << Second;
    EXPECT_LT(Each.System.Time.Hundredths, 5) << Second;
  }
}

}  // namespace
}  // namespace quarnel
