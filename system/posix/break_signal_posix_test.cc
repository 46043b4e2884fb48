#include "system/break_signal.h"

#include "system/posix/write_all.h"
#include "system/real_interrupts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace quarnel {
namespace {

TEST(BreakSignalWatch, NotesBreakAndStopSignals) {
  const BreakSignalWatch Watch;
  EXPECT_FALSE(BreakSignalWatch::Take());
  std::raise(SIGINT);
  EXPECT_TRUE(BreakSignalWatch::Take());
  EXPECT_FALSE(BreakSignalWatch::Take());
  std::raise(SIGTERM);
  EXPECT_EQ(BreakSignalWatch::TakeStop(), SIGTERM);
  EXPECT_EQ(BreakSignalWatch::TakeStop(), 0);
}

TEST(BreakSignalWatch, LeavesIgnoredSignalsIgnored) {
  const auto Previous = std::signal(SIGHUP, SIG_IGN);
  {
    const BreakSignalWatch Watch;
    std::raise(SIGHUP);  // as under nohup: nothing happens
    EXPECT_EQ(BreakSignalWatch::TakeStop(), 0);
  }
  EXPECT_EQ(std::signal(SIGHUP, Previous), SIG_IGN);
}

// After a stop request no blocking call holds the program: a read that
// waits for ever is interrupted, again after the request has been taken.
TEST(BreakSignalWatch, AStopKeepsInterruptingBlockingCalls) {
  int Pipe[2];
  ASSERT_EQ(pipe(Pipe), 0);
  {
    const BreakSignalWatch Watch;
    EXPECT_FALSE(StopRequested());
    std::raise(SIGTERM);
    EXPECT_EQ(BreakSignalWatch::TakeStop(), SIGTERM);
    EXPECT_TRUE(StopRequested()) << "taking the signal leaves the request";
    char Byte;
    for (int Reads = 0; Reads < 3; ++Reads) {
      EXPECT_EQ(read(Pipe[0], &Byte, 1), -1);
      EXPECT_EQ(errno, EINTR);
    }
  }
  EXPECT_FALSE(StopRequested()) << "the watch ends with its request";
  close(Pipe[0]);
  close(Pipe[1]);
}

// What the watch notes reaches the run as the interrupt service's throw:
// Ctrl-Break first, then the stop request, each once.
TEST(RealInterrupts, ThrowTheBreakAndTheStopTheWatchNoted) {
  const BreakSignalWatch Watch;
  RealInterrupts Interrupts;
  EXPECT_NO_THROW(Interrupts.ThrowIfRequested());
  std::raise(SIGTERM);
  std::raise(SIGINT);
  for (const int Expected : {0, SIGTERM}) {
    try {
      Interrupts.ThrowIfRequested();
      ADD_FAILURE() << "nothing was thrown for " << Expected;
    } catch (const BreakRequested& Requested) {
      EXPECT_EQ(Requested.Signal, Expected);
    }
  }
  EXPECT_NO_THROW(Interrupts.ThrowIfRequested());
}

}  // namespace
}  // namespace quarnel
