/*
 * Checks the exact bytes that tones and the bell's reset send to a terminal, and which TERM values
 * count as the Linux console. The changed-bell flag outlives each test, so the tests that sound
 * console tones also restore the default.
 */
#include "system/posix/tone_posix.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/posix/pty_fixture.h"
#include "testing/posix/scoped_environment_fixture.h"

namespace quarnel {
namespace {

TEST(TerminalToneTest, TheLinuxConsoleTakesPitchAndLengthOtherTerminalsRing) {
  struct Case {
    bool LinuxConsole;
    int Hertz;
    double Seconds;
    const char* Sent;
  };
  const Case Cases[] = {
      {false, 800, 0.22, "\a"},
      {false, 0, 0.22, ""},  // a rest
      {true, 800, 0.22, "\033[10;800]\033[11;220]\a"},
      {true, 400, 5.0, "\033[10;400]\033[11;1999]\a"},
      {true, 50000, 0.001, "\033[10;32767]\033[11;1]\a"},
      {true, 10, 0.5, ""},
      {true, 800, 0.0, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Hertz) + " Hz");
    Pty Own;
    SoundTone(Own.Terminal(), C.LinuxConsole, C.Hertz, C.Seconds);
    EXPECT_EQ(Own.Take(), C.Sent);
    // Clears the process-wide flag that a console tone sets; left set, it would make the next
    // test's first restore send a reset where nothing is expected.
    RestoreDefaultBell(Own.Terminal(), C.LinuxConsole);
    Own.Take();
  }
}

TEST(TerminalToneTest, TheDefaultBellComesBackOnceAfterChangedTones) {
  Pty Own;
  RestoreDefaultBell(Own.Terminal(), true);
  EXPECT_EQ(Own.Take(), "");
  SoundTone(Own.Terminal(), true, 800, 0.1);
  SoundTone(Own.Terminal(), true, 400, 0.1);
  // Discards the tones' bytes, so that the next Take shows the reset alone.
  Own.Take();
  RestoreDefaultBell(Own.Terminal(), true);
  EXPECT_EQ(Own.Take(), "\033[10]\033[11]");
  RestoreDefaultBell(Own.Terminal(), true);
  EXPECT_EQ(Own.Take(), "");
}

TEST(TerminalToneTest, OnlyTermLinuxIsTheLinuxConsole) {
  // The whole name must match, so linux-16color is refused.
  for (const char* Term : {"linux", "xterm-256color", "linux-16color", ""}) {
    ScopedEnvironment Terminal("TERM", Term);
    EXPECT_EQ(TerminalIsLinuxConsole(), std::string(Term) == "linux") << Term;
  }
  ScopedEnvironment Unset("TERM", nullptr);
  EXPECT_FALSE(TerminalIsLinuxConsole());
}

}  // namespace
}  // namespace quarnel
