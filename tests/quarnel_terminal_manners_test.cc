// The real program's manners on a real terminal, in tmux windows set up
// as each test needs: the scrollback and rows around the frame, short
// terminals, typed keys, its modes, Ctrl-Z and fg, an ASCII locale, an idle
// countdown, breaks, and a run in the background.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/binary_fixture.h"
#include "tests/text_check_fixture.h"
#include "tests/tmux_window_fixture.h"

namespace quarnel {
namespace {

// The program on a one-file area, in a window set up as each test needs.
class TerminalManners : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal tests are skipped";
    Area.Write("DESCRIPT.ION", "readme.txt Read me first\r\n");
    Area.Write("readme.txt", "");
  }
  // Starts the window and waits for the countdown's notice.
  const TmuxWindow& Start(const WindowSetUp& SetUp, const std::string& Awaited = "Touch any key") {
    Running.reset();
    Running.emplace(Area, SetUp);
    EXPECT_TRUE(WaitFor([&] { return Has(Running->Screen(), Awaited); })) << Running->Screen();
    return *Running;
  }
  void ExpectTerminalGivenBack() const {
    ASSERT_TRUE(WaitFor([&] { return Running->Ended(); })) << Running->Screen();
    EXPECT_EQ(Area.Read("stty.before"), Area.Read("stty.after"));
  }

  TemporaryArea Area;
  std::optional<TmuxWindow> Running;
};

bool NothingBesideOrBelowTheFrame(const std::vector<std::string>& Rows) {
  for (std::size_t Row = 0; Row < Rows.size(); ++Row) {
    // Glyphs take up to three bytes; a row of the frame holds 80 of them.
    std::size_t Glyphs = 0;
    for (const char C : Rows[Row]) Glyphs += (static_cast<unsigned char>(C) & 0xC0) != 0x80;
    if (Glyphs > 80 || (Row >= 25 && !Rows[Row].empty())) return false;
  }
  return true;
}

TEST_F(TerminalManners, WhatTheScreenShowedGoesIntoTheScrollbackAndNothingStaysBesideOrBelowIt) {
  WindowSetUp Wide;
  Wide.Rows = 40;
  Wide.Columns = 120;
  Wide.Before = "for i in $(seq 1 40); do printf 'OLD-LINE-%-3d%0100d\\n' $i 0; done";
  const TmuxWindow& Window = Start(Wide);
  EXPECT_FALSE(Has(Window.Screen(), "OLD-LINE")) << Window.Screen();
  EXPECT_TRUE(NothingBesideOrBelowTheFrame(Window.Rows())) << Window.Screen();
  const std::string Scrollback = Window.WithScrollback();
  for (int Line = 1; Line <= 40; ++Line) {
    char Name[16];
    std::snprintf(Name, sizeof Name, "OLD-LINE-%-3d", Line);
    EXPECT_TRUE(Has(Scrollback, Name)) << Name << " is lost";
  }
  // Smaller, then large again: no fragment of the frame stays outside it.
  Window.Resize(60, 20);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Window.Resize(120, 40);
  ASSERT_TRUE(WaitFor([&] { return Has(Window.Row(1), "Convert hybrid"); })) << Window.Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(NothingBesideOrBelowTheFrame(Window.Rows())) << Window.Screen();
  EXPECT_EQ(Window.Row(13), " ∞ Touch any key to Abort one minute Window");
  Window.Type("x");
  ExpectTerminalGivenBack();
  EXPECT_EQ(Window.ExitCode(), "0\n");
}

TEST_F(TerminalManners, AShortTerminalShowsTheWholeFrameOrTheRowsUpToTheOneBeingWritten) {
  const struct {
    int Columns, Rows;
    int NoticeRow;   // where the countdown's notice shows
    int VersionRow;  // where the version line shows, 0: out of view
  } Cases[] = {{80, 24, 12, 24}, {80, 23, 12, 23}, {60, 20, 12, 0}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.Columns) + "x" + std::to_string(Case.Rows));
    WindowSetUp Short;
    Short.Columns = Case.Columns;
    Short.Rows = Case.Rows;
    const TmuxWindow& Window = Start(Short);
    EXPECT_TRUE(Has(Window.Row(1), "Convert hybrid"));
    EXPECT_EQ(Window.Row(2).rfind(" ∞ Today is ", 0), 0u) << Window.Screen();
    EXPECT_EQ(Window.Row(Case.NoticeRow), " ∞ Touch any key to Abort one minute Window")
        << Window.Screen();
    ASSERT_TRUE(WaitFor([&] { return Window.Row(Case.NoticeRow + 1).size() >= 8; }))
        << Window.Screen();
    if (Case.VersionRow > 0) {
      EXPECT_EQ(Window.Row(Case.VersionRow).rfind("  Quarnel v" QUARNEL_RELEASE " ", 0), 0u)
          << Window.Screen();
    }
    Window.Type("x");
    ExpectTerminalGivenBack();
  }
}

TEST_F(TerminalManners, KeysTypedIntoTheDrawingTerminalAreNeitherEchoedNorLeftForTheShell) {
  WindowSetUp KeysElsewhere;
  KeysElsewhere.Program = "\"$QUARNEL\" </dev/null";
  KeysElsewhere.After = "read -t 1 Line && echo \"$Line\" > leftover";
  const TmuxWindow& Window = Start(KeysElsewhere);
  Window.Type("'echo LEAKED' Enter");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(Has(Window.Screen(), "LEAKED")) << Window.Screen();
  Window.Type("C-c");
  ExpectTerminalGivenBack();
  EXPECT_EQ(Window.ExitCode(), "0\n");
  EXPECT_FALSE(Area.Exists("leftover")) << Area.Read("leftover");
}

TEST_F(TerminalManners, ATranscriptLeavesTheTerminalsModesAlone) {
  WindowSetUp Piped;
  Piped.Program =
      "\"$QUARNEL\" | { sleep 1; stty -g </dev/tty > stty.now; mv stty.now stty.during; cat > "
      "transcript; echo ended; }";
  Running.emplace(Area, Piped);
  ASSERT_TRUE(WaitFor([&] { return Area.Exists("stty.during"); }));
  EXPECT_EQ(Area.Read("stty.during"), Area.Read("stty.before"));
  // Keys come a line at a time, as the terminal delivers them.
  Running->Type("x Enter");
  ExpectTerminalGivenBack();
  EXPECT_TRUE(Has(Area.Read("transcript"), "Touch any key to Abort one minute Window"));
}

TEST_F(TerminalManners, CtrlZLeavesTheCursorBelowTheFrameAndTheScreenIsDrawnAgainOnFg) {
  WindowSetUp JobControl;
  JobControl.Rows = 30;
  JobControl.Before = "set -m";
  JobControl.Program =
      "\"$QUARNEL\"; echo SHELL-AFTER-STOP; until [ -e go ]; do sleep 0.1; done; fg %1";
  const TmuxWindow& Window = Start(JobControl);
  Window.Type("C-z");
  ASSERT_TRUE(WaitFor([&] { return Has(Window.Screen(), "SHELL-AFTER-STOP"); })) << Window.Screen();
  const std::vector<std::string> Rows = Window.Rows();
  for (std::size_t Row = 0; Row < 25; ++Row) EXPECT_FALSE(Has(Rows[Row], "SHELL-AFTER-STOP"));
  EXPECT_TRUE(Has(Window.Row(1), "Convert hybrid")) << Window.Screen();
  EXPECT_EQ(Window.Row(25).rfind("  Quarnel v" QUARNEL_RELEASE " ", 0), 0u) << Window.Screen();
  EXPECT_TRUE(Window.CursorVisible());

  Area.Write("go", "");
  ASSERT_TRUE(WaitFor([&] { return !Has(Window.Screen(), "SHELL-AFTER-STOP"); }))
      << Window.Screen();
  EXPECT_EQ(Window.Row(13), " ∞ Touch any key to Abort one minute Window");
  EXPECT_FALSE(Window.CursorVisible());
  Window.Type("x");
  ExpectTerminalGivenBack();
  EXPECT_EQ(Window.ExitCode(), "0\n");
}

TEST_F(TerminalManners, AnAsciiLocaleShowsTheStatusSignAsNoFigure) {
  WindowSetUp Ascii;
  Ascii.Locale = "C";
  const TmuxWindow& Window = Start(Ascii);
  EXPECT_EQ(Window.Row(3).rfind(" * Today is ", 0), 0u) << Window.Row(3);
  EXPECT_EQ(Window.Row(13), " * Touch any key to Abort one minute Window");
  Window.Type("x");
  ExpectTerminalGivenBack();
}

long VoluntarySwitches(int Pid) {
  std::ifstream Status("/proc/" + std::to_string(Pid) + "/status");
  for (std::string Line; std::getline(Status, Line);) {
    if (Line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(Line.substr(24));
  }
  return -1;
}

// Not a measure of speed: a countdown that polls wakes a hundred times a
// second, one that sleeps until its next figure about once.
TEST_F(TerminalManners, TheIdleCountdownSleepsUntilItsNextFigure) {
  const TmuxWindow& Window = Start(WindowSetUp{});
  const int Pid = Window.ProgramPid();
  ASSERT_GT(Pid, 0);
  const long Before = VoluntarySwitches(Pid);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const long After = VoluntarySwitches(Pid);
  ASSERT_GE(Before, 0);
  EXPECT_LE(After - Before, 15) << "wake-ups in 3 seconds";
  Window.Type("x");
  ExpectTerminalGivenBack();
}

TEST_F(TerminalManners, ABreakEndsWith130UnlessTheOutcomeIsKnown) {
  // Cut short in the middle of a long list: 130, and what was written is
  // the listing.
  WindowSetUp Midway;
  Area.Write("later.txt", "");
  std::string Long;
  for (int Line = 0; Line < 2000000; ++Line) Long += "readme.txt Read me first\r\n";
  Area.Write("DESCRIPT.ION", Long + "later.txt Later\r\n");
  const TmuxWindow& Window = Start(Midway, "README.TXT Validated.");
  Window.Type("C-c");
  ASSERT_TRUE(WaitFor([&] { return Has(Window.Screen(), "Hit any key to return to system"); }))
      << Window.Screen();
  EXPECT_FALSE(Has(Window.Screen(), "LATER.TXT Validated."));
  Window.Type("Enter");
  ExpectTerminalGivenBack();
  EXPECT_EQ(Window.ExitCode(), "130\n");
  const std::string Listing = Area.Read("FILES.BBS");
  EXPECT_TRUE(IsPrefix(Listing, Long)) << "whole lines of the list, and only those";
  EXPECT_TRUE(Listing.ends_with("\r\n"));
  EXPECT_LT(Listing.size(), Long.size());

  // At the failure screen the run has failed: 1 stays.
  ::unlink((Area / "DESCRIPT.ION").c_str());
  ::unlink((Area / "stty.after").c_str());
  const TmuxWindow& Failed = Start(WindowSetUp{}, "Internal Error");
  Failed.Type("C-c");
  ASSERT_TRUE(WaitFor([&] { return Has(Failed.Screen(), "Hit any key to return to system"); }))
      << Failed.Screen();
  Failed.Type("Enter");
  ExpectTerminalGivenBack();
  EXPECT_EQ(Failed.ExitCode(), "1\n");
}

// kill -STOP, then kill -CONT, which leaves the program in the background.
TEST_F(TerminalManners, InTheBackgroundTheProgramDoesNotDrawAndEndsWithoutBeingStopped) {
  const struct {
    const char* Name;
    const char* ShellModes;  // what the shell makes of the terminal meanwhile
    const char* Then;        // once the test says go
    const char* ExitCode;
  } Cases[] = {{"brought back by fg", "", "fg %1", "0\n"},
               {"stopped by SIGTERM in the background", "stty -echo -icanon; ",
                "kill -TERM %1; wait %1", "143\n"}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    for (const char* Old : {"go", "continued", "stty.after"}) ::unlink((Area / Old).c_str());
    WindowSetUp JobControl;
    JobControl.Before = "set -m";
    // Once the program has stopped, the shell takes the terminal back with
    // its own modes, as an interactive one does, and may change them.
    JobControl.Program = std::string("\"$QUARNEL\"; stty \"$(cat stty.before)\"; ") +
                         Case.ShellModes + "stty -g > stty.shell; " +
                         "kill -CONT %1; clear; echo SHELL-TEXT; " +
                         "touch continued; until [ -e go ]; do sleep 0.1; done; " + Case.Then;
    const TmuxWindow& Window = Start(JobControl);
    const int Pid = Window.ProgramPid();
    ASSERT_GT(Pid, 0);
    ::kill(Pid, SIGSTOP);
    ASSERT_TRUE(WaitFor([&] { return Area.Exists("continued"); })) << Window.Screen();
    // The countdown goes on in the background, a figure a second, unseen.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(Window.Screen().find_first_not_of('\n', std::string("SHELL-TEXT").size()),
              std::string::npos)
        << Window.Screen();
    EXPECT_EQ(Window.Row(1), "SHELL-TEXT");
    Area.Write("go", "");
    if (Case.ExitCode[0] == '0') {
      ASSERT_TRUE(WaitFor([&] { return Has(Window.Row(1), "Convert hybrid"); })) << Window.Screen();
      EXPECT_EQ(Window.Row(13), " ∞ Touch any key to Abort one minute Window");
      Window.Type("x");
      ExpectTerminalGivenBack();
    } else {
      // Ended in the background: the shell's modes stay, and the cursor the
      // program hid is shown again.
      ASSERT_TRUE(WaitFor([&] { return Running->Ended(); })) << Window.Screen();
      EXPECT_EQ(Area.Read("stty.after"), Area.Read("stty.shell"));
      EXPECT_TRUE(Window.CursorVisible());
    }
    EXPECT_EQ(Window.ExitCode(), Case.ExitCode);
  }
}

}  // namespace
}  // namespace quarnel
