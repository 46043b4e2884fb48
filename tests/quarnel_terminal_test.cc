// The real program on a real terminal: tmux gives it an 80x25 window, types
// the keys and reads the screen back with its colours.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/binary_fixture.h"
#include "tests/program_command_fixture.h"

namespace quarnel {
namespace {

std::string Shell(const std::string& Command) {
  std::string Output;
  if (FILE* Pipe = popen(Command.c_str(), "r")) {
    char Buffer[4096];
    std::size_t Count;
    while ((Count = fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) Output.append(Buffer, Count);
    pclose(Pipe);
  }
  return Output;
}

// What the window's shell starts as the program: the binary, or in a cross
// build a script that becomes the emulator running it, in the same process.
std::string ProgramForTheShell(const TemporaryArea& Area) {
  if (!StartedThroughEmulator()) return QUARNEL_BINARY;
  Area.Write("quarnel.sh", "#!/bin/sh\nexec " + ShellCommandStarting() + " \"$@\"\n");
  chmod((Area / "quarnel.sh").c_str(), 0755);
  return Area / "quarnel.sh";
}

bool HaveTmux() { return system("command -v tmux >/dev/null 2>&1") == 0; }

// How a window runs the program: its size, the locale, and shell lines
// around it. The script finds the program in $QUARNEL and runs in bash.
struct WindowSetUp {
  int Rows = 25;
  int Columns = 80;
  std::string Locale = "C.UTF-8";
  std::string Before;                    // shell lines before the program
  std::string Program = "\"$QUARNEL\"";  // the line that runs it
  std::string After;                     // shell lines after its exit code is noted
};

// One tmux server of its own, with one window running the program.
class TmuxWindow {
 public:
  TmuxWindow(const TemporaryArea& Area, const WindowSetUp& SetUp)
      : Area_(Area),
        Server_("quarnel-test-" + std::to_string(getpid()) + "-" + std::to_string(++Made)) {
    Area.Write("run.sh", "export LC_ALL=" + SetUp.Locale + "\nQUARNEL='" +
                             ProgramForTheShell(Area) + "'\ncd '" + Area.Path() +
                             "' || exit\nstty -g > stty.before\n" + SetUp.Before + "\n" +
                             SetUp.Program + "\necho $? > exit.code\n" + SetUp.After +
                             "\nstty -g > stty.now; mv stty.now stty.after; sleep 600\n");
    Tmux("new-session -d -x " + std::to_string(SetUp.Columns) + " -y " +
         std::to_string(SetUp.Rows) + " -s quarnel \"bash --norc --noprofile '" +
         (Area / "run.sh") + "'\"");
  }
  ~TmuxWindow() { Tmux("kill-server"); }

  std::string Tmux(const std::string& Command) const {
    return Shell("tmux -u -f /dev/null -L " + Server_ + " " + Command + " 2>/dev/null");
  }
  // The window's rows, with their colours as escape sequences when asked.
  std::string Screen(bool Colours = false) const {
    return Tmux(std::string("capture-pane -p ") + (Colours ? "-e " : "") + "-t quarnel");
  }
  // The rows scrolled off the top, then the window's.
  std::string WithScrollback() const { return Tmux("capture-pane -p -S - -t quarnel"); }
  std::vector<std::string> Rows() const {
    std::vector<std::string> Lines;
    std::istringstream Text(Screen());
    for (std::string Line; std::getline(Text, Line);) Lines.push_back(Line);
    return Lines;
  }
  std::string Row(int Number) const {
    const std::vector<std::string> Lines = Rows();
    return Number <= static_cast<int>(Lines.size()) ? Lines[static_cast<std::size_t>(Number - 1)]
                                                    : std::string();
  }
  void Type(const std::string& Keys) const { Tmux("send-keys -t quarnel " + Keys); }
  void Resize(int Columns, int Rows) const {
    Tmux("resize-window -t quarnel -x " + std::to_string(Columns) + " -y " + std::to_string(Rows));
  }
  bool CursorVisible() const { return Tmux("display -p -t quarnel '#{cursor_flag}'") == "1\n"; }
  // The program's process: the child of the window's shell.
  int ProgramPid() const {
    const std::string Shell = Tmux("display -p -t quarnel '#{pane_pid}'");
    const std::string Pid = Shell.substr(0, Shell.find('\n'));
    std::ifstream Children("/proc/" + Pid + "/task/" + Pid + "/children");
    int Child = 0;
    Children >> Child;
    return Child;
  }
  bool Ended() const { return Area_.Exists("stty.after"); }
  std::string ExitCode() const { return Area_.Read("exit.code"); }

 private:
  // A server of its own for each window, so that one being ended is never
  // taken for the next.
  static inline int Made = 0;
  const TemporaryArea& Area_;
  std::string Server_;
};

bool WaitFor(const std::function<bool()>& Condition) {
  for (int Tries = 0; Tries < 200; ++Tries) {
    if (Condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool IsPrefixOf(const std::string& Part, const std::string& Whole) {
  return Whole.compare(0, Part.size(), Part) == 0;
}

bool Has(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

// A one-file area, and the program run on it in tmux up to its countdown.
class QuarnelTerminal : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal tests are skipped";
    Area.Write("DESCRIPT.ION", "readme.txt Read me first\r\n");
    Area.Write("readme.txt", "");
    Running.emplace(Area, WindowSetUp{});
    ASSERT_TRUE(WaitFor([&] { return Has(Running->Screen(), "Touch any key"); }))
        << Running->Screen();
  }

  TemporaryArea Area;
  std::optional<TmuxWindow> Running;
};

TEST_F(QuarnelTerminal, ShowsTheFrameCountsDownAndGivesTheTerminalBack) {
  const TmuxWindow& Window = *Running;
  EXPECT_EQ(Window.Row(13), " ∞ Touch any key to Abort one minute Window");
  // Figures count down along row 14, two spaces apart.
  ASSERT_TRUE(WaitFor([&] { return Window.Row(14).size() >= 8; })) << Window.Screen();
  std::vector<int> Figures;
  for (std::istringstream Row(Window.Row(14)); Row;) {
    int Figure;
    if (Row >> Figure) Figures.push_back(Figure);
  }
  ASSERT_GE(Figures.size(), 2u) << Window.Row(14);
  EXPECT_GE(Figures[0], 55);
  EXPECT_LT(Figures[1], Figures[0]);

  EXPECT_EQ(Window.Row(1).substr(0, 9 * 3), "░░▒▒▒▓▓▓▓");
  EXPECT_TRUE(Has(Window.Row(1), " Convert hybrid Descript.ion file to Files.BBS "));
  EXPECT_EQ(Window.Row(3).rfind(" ∞ Today is ", 0), 0u) << Window.Row(3);
  EXPECT_TRUE(Has(Window.Row(3), " ∞ It is now "));
  EXPECT_EQ(Window.Row(4), " ∞ Program.Log Bypassed");
  EXPECT_EQ(Window.Row(6), "README.TXT Validated.");
  EXPECT_EQ(Window.Row(25).rfind("  Quarnel v" QUARNEL_RELEASE " ", 0), 0u) << Window.Row(25);
  EXPECT_TRUE(Has(Window.Screen(true), "\x1b[31mREADME.TXT Validated.")) << Window.Screen(true);
  EXPECT_FALSE(Window.CursorVisible());

  Window.Type("x");
  ASSERT_TRUE(WaitFor([&] { return Window.Ended(); })) << Window.Screen();
  EXPECT_EQ(Window.ExitCode(), "0\n");
  EXPECT_EQ(Area.Read("stty.before"), Area.Read("stty.after"));
  EXPECT_TRUE(Window.CursorVisible());
  EXPECT_TRUE(Has(Window.Screen(), "README.TXT Validated.")) << "the last screen stays readable";
  EXPECT_EQ(Area.Read("FILES.BBS"), "readme.txt Read me first\r\n");
}

TEST_F(QuarnelTerminal, CtrlCBreaksTheRunAndGivesTheTerminalBack) {
  const TmuxWindow& Window = *Running;
  Window.Type("C-c");
  ASSERT_TRUE(WaitFor([&] { return Has(Window.Screen(), "Hit any key to return to system"); }))
      << Window.Screen();
  EXPECT_TRUE(Has(Window.Screen(), "*Break*"));
  EXPECT_FALSE(Window.Ended());
  Window.Type("Enter");
  ASSERT_TRUE(WaitFor([&] { return Window.Ended(); })) << Window.Screen();
  EXPECT_EQ(Window.ExitCode(), "0\n");
  EXPECT_EQ(Area.Read("stty.before"), Area.Read("stty.after"));
  EXPECT_TRUE(Window.CursorVisible());
  EXPECT_EQ(Area.Read("FILES.BBS"), "readme.txt Read me first\r\n");
}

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
  EXPECT_TRUE(IsPrefixOf(Listing, Long)) << "whole lines of the list, and only those";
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
