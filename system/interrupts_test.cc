#include "system/interrupts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <utility>

namespace quarnel {
namespace {

// Requests counted as they come, as the platforms' watches count them; a
// request can also come while a look is taking the ones before it.
class CountedInterrupts : public Interrupts {
 public:
  CountedInterrupts() : Interrupts(Arrivals) {}
  bool TakeBreak() override {
    ++Asked;
    const bool Seen = std::exchange(Break, false);
    if (WhileTaking) std::exchange(WhileTaking, nullptr)();
    return Seen;
  }
  int TakeStop() override { return std::exchange(Stop, 0); }

  void ComeBreak() {
    Break = true;
    Arrivals.fetch_add(1);
  }
  void ComeStop(int Signal) {
    Stop = Signal;
    Arrivals.fetch_add(1);
  }
  // What a look throws: -1 for nothing, else the signal (0 for Ctrl-Break).
  int Look() {
    try {
      ThrowIfRequested();
      return -1;
    } catch (const BreakRequested& Requested) {
      return Requested.Signal;
    }
  }

  std::atomic<unsigned> Arrivals{0};
  bool Break = false;
  int Stop = 0;
  int Asked = 0;
  std::function<void()> WhileTaking;
};

TEST(Interrupts, LooksAtACountThatHasNotGrownAskNothing) {
  CountedInterrupts Breaks;
  for (int Look = 0; Look < 3; ++Look) EXPECT_EQ(Breaks.Look(), -1);
  EXPECT_EQ(Breaks.Asked, 0);
  Breaks.ComeBreak();
  EXPECT_EQ(Breaks.Look(), 0);
  EXPECT_EQ(Breaks.Look(), -1) << "taken once";
  EXPECT_EQ(Breaks.Look(), -1);
  EXPECT_EQ(Breaks.Asked, 2) << "the look after the take asks once more, then no more";
}

TEST(Interrupts, AStopBehindACtrlBreakIsThrownAtTheNextLook) {
  CountedInterrupts Breaks;
  Breaks.ComeStop(15);
  Breaks.ComeBreak();
  EXPECT_EQ(Breaks.Look(), 0);
  EXPECT_EQ(Breaks.Look(), 15);
  EXPECT_EQ(Breaks.Look(), -1);
}

// The count is read before the takes: whatever comes after that read grows
// it again, so the next look asks.
TEST(Interrupts, ARequestComingWhileALookTakesIsNotLost) {
  for (const bool StopComes : {false, true}) {
    CountedInterrupts Breaks;
    Breaks.ComeStop(1);
    EXPECT_EQ(Breaks.Look(), 1);
    Breaks.WhileTaking = [&Breaks, StopComes] {
      if (StopComes)
        Breaks.ComeStop(15);
      else
        Breaks.ComeBreak();
    };
    EXPECT_EQ(Breaks.Look(), StopComes ? 15 : -1) << "a break after its take waits";
    EXPECT_EQ(Breaks.Look(), StopComes ? -1 : 0);
    EXPECT_EQ(Breaks.Look(), -1);
  }
}

}  // namespace
}  // namespace quarnel
