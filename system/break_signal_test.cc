/*
 * Raises real signals in the test process and checks what the watch reports after each.
 */
#include "system/break_signal.h"

#include <gtest/gtest.h>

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
  // std::signal returns the handler it replaces, so this one call puts the earlier handler back
  // and shows that SIGHUP was still ignored.
  EXPECT_EQ(std::signal(SIGHUP, Previous), SIG_IGN);
}

}  // namespace
}  // namespace quarnel
