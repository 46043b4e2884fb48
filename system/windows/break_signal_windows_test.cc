// Ctrl-C through the real console's control handler (only where the process
// has a usable console: .ci/windows runs it in a terminal).

#include "system/break_signal.h"

#include <gtest/gtest.h>

#include "system/real_interrupts.h"
#include "system/windows/break_event.h"
#include "testing/windows/console_fixture.h"

namespace quarnel {
namespace {

TEST(WindowsBreakSignalTest, CtrlCIsTakenOnceAndWakesWaits) {
  const TestConsole Console;
  if (!Console.Usable()) GTEST_SKIP() << "no console to be had";
  const BreakSignalWatch Watch;
  ASSERT_NE(BreakEvent(), nullptr);
  EXPECT_FALSE(BreakSignalWatch::Take());
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  // The handler runs on a thread of its own: the event says when it has.
  ASSERT_EQ(WaitForSingleObject(BreakEvent(), 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(BreakSignalWatch::Take());
  EXPECT_FALSE(BreakSignalWatch::Take());
  EXPECT_EQ(WaitForSingleObject(BreakEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
      << "taken: a wait waits again";
  EXPECT_EQ(BreakSignalWatch::TakeStop(), 0) << "Ctrl-C is no request to stop";
}

// The run's looks see a Ctrl-C that the handler's thread noted, once.
TEST(WindowsBreakSignalTest, CtrlCReachesTheRunsLooks) {
  const TestConsole Console;
  if (!Console.Usable()) GTEST_SKIP() << "no console to be had";
  const BreakSignalWatch Watch;
  RealInterrupts Breaks;
  EXPECT_NO_THROW(Breaks.ThrowIfRequested());
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  ASSERT_EQ(WaitForSingleObject(BreakEvent(), 10000), WAIT_OBJECT_0);
  EXPECT_THROW(Breaks.ThrowIfRequested(), BreakRequested);
  EXPECT_NO_THROW(Breaks.ThrowIfRequested());
}

}  // namespace
}  // namespace quarnel
