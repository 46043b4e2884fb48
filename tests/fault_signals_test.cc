// Stop signals on the real program: in the middle of a long conversion,
// during a regular list, while its output waits on a full pipe or
// terminal, and the terminal given back after a stop or a failure. A stop
// keeps the old outputs whole; a break keeps what was written.
#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "tests/binary_fixture.h"
#include "tests/fault_fixture.h"
#include "tests/guarded_run_fixture.h"
#include "tests/text_check_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// What an area holds besides the list and the files it names: the outputs
// and anything else, by name.
std::map<std::string, std::string> OutputsAndLeftovers(const TemporaryArea& Area) {
  std::map<std::string, std::string> Found;
  for (const fs::directory_entry& Entry : fs::directory_iterator(Area.Path())) {
    const std::string Name = Entry.path().filename();
    if (Name != "DESCRIPT.ION" && Name != "a.txt") Found[Name] = Area.Read(Name);
  }
  return Found;
}

// Holds a run still (SIGSTOP) once its transcript has begun, sends Signal,
// and lets it go on: the signal comes in the middle of the conversion of a
// long list. False when the run was over first.
bool SignalMidway(RunningQuarnel& Running, int Signal) {
  for (int Tries = 0; Tries < 3000 && Running.OutputSoFar().empty(); ++Tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Running.Signal(SIGSTOP);
  const bool Midway = !Has(Running.OutputSoFar(), "Total Records processed");
  Running.Signal(Signal);
  Running.Signal(SIGCONT);
  return Midway;
}

TEST(Fault, StopSignalsInTheMiddleOfALongConversion) {
  const std::string List = LongList(300000);  // some 20 MB
  const Outputs Full = UndisturbedRun(List);
  const struct {
    int Signal;
    int ExitCode;  // -1: ended by the signal itself
  } Cases[] = {{SIGTERM, -1}, {SIGHUP, -1}, {SIGQUIT, -1}, {SIGXCPU, -1}, {SIGINT, 130}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(strsignal(Case.Signal));
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", List);
    Area.Write("a.txt", "");
    WriteOldOutputs(Area);
    RunningQuarnel Running(Area.Path(), GuardedRun().Within(std::chrono::seconds(60)));
    const bool Midway = SignalMidway(Running, Case.Signal);
    const GuardedResult Result = Running.Finish();
    ASSERT_FALSE(Result.TimedOut);
    if (!Midway) continue;  // a machine fast enough to finish first: nothing to judge
    EXPECT_FALSE(Has(Result.Output, "Total Records processed")) << "no summary after a stop";
    if (Case.ExitCode < 0) {
      EXPECT_EQ(Result.Signal, Case.Signal) << Result.Describe();
      EXPECT_EQ(OutputsAndLeftovers(Area), OldOutputs)
          << "a stop keeps the old outputs whole and leaves nothing behind";
    } else {
      EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Result.Describe();
      EXPECT_TRUE(Has(Result.Output, "*Break*")) << Result.Output;
      // The partial listing of a break is the run's result.
      EXPECT_TRUE(IsPrefix(Area.Read("FILES.BBS"), Full.Listing));
      EXPECT_LT(Area.Read("FILES.BBS").size(), Full.Listing.size());
      EXPECT_TRUE(IsPrefix(Area.Read("FILESBBS.ERR"), Full.Errors));
      EXPECT_EQ(OutputsAndLeftovers(Area).size(), 2u);
    }
  }
}

TEST(Fault, AStopSignalDuringARegularListKeepsTheOldOutputsAndABreakWhatWasWritten) {
  const std::string List = LongList(300000);  // some 20 MB
  TemporaryArea Reference;
  Reference.Write("DESCRIPT.ION", List);
  Reference.Write("a.txt", "");
  ASSERT_EQ(RunGuarded(Reference.Path()).ExitCode, 0);
  const std::string Full = Reference.Read("FILES.BBS");
  for (const int Signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(Signal));
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", List);
    Area.Write("a.txt", "");
    RunningQuarnel Running(Area.Path(), GuardedRun());
    // Once the transcript has begun, the conversion is under way.
    for (int Tries = 0; Tries < 1000 && Running.OutputSoFar().empty(); ++Tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Running.Signal(Signal);
    const GuardedResult Result = Running.Finish();
    ASSERT_FALSE(Result.TimedOut);
    const std::string Listing = Area.Read("FILES.BBS");
    EXPECT_TRUE(IsPrefix(Listing, Full)) << "every line before the stop is on disk, and only those";
    if (Result.ExitCode == 0 && !Has(Result.Output, "*Break*")) {
      EXPECT_EQ(Listing, Full) << "the run was over before the signal came";
    } else if (Signal == SIGTERM) {
      EXPECT_EQ(Result.Signal, SIGTERM) << Result.Describe();
      EXPECT_TRUE(Listing.empty() || Listing == Full)
          << "a stop keeps the old output (none here) unless the new one was whole";
    } else if (Listing == Full) {
      // The break came once the last line was handled, maybe in the wind-up.
      EXPECT_TRUE(Result.ExitCode == 0 || Result.ExitCode == 130) << Result.Describe();
    } else {
      EXPECT_EQ(Result.ExitCode, 130) << Result.Describe();
    }
  }
}

bool WaitForOutput(RunningQuarnel& Running, const std::string& Part) {
  for (int Tries = 0; Tries < 3000; ++Tries) {
    if (Has(Running.OutputSoFar(), Part)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A stop signal is answered wherever the program waits or works without a
// record boundary in sight: skipping a 2 GB run of NUL bytes that holds no
// line end (a sparse DESCRIPT.ION), and writing its transcript to a pipe
// that nobody reads. The end is the one of a stop at a record boundary: the
// files closed, nothing more written, the program ended by the signal.
TEST(Fault, AStopSignalIsAnsweredWhileWritingWaits) {
  const std::string List = LongList(20000, 0, false);
  const struct {
    const char* Name;
    bool OnTerminal;
    int Signal;
  } Cases[] = {
      {"a full pipe", false, SIGTERM},
      {"a full pipe", false, SIGHUP},
      {"a full terminal that does not block", true, SIGTERM},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Name) + ", " + strsignal(Case.Signal));
    TemporaryArea Area;
    Area.Write("a.txt", "");
    WriteOldOutputs(Area);
    GuardedRun How = GuardedRun().Within(std::chrono::seconds(60));
    Area.Write("DESCRIPT.ION", List);
    How.OutputNeverRead();
    if (Case.OnTerminal)
      How.OnFullTerminalWithoutBlocking().Setting("TERM=xterm").Setting("LC_ALL=C.UTF-8");
    RunningQuarnel Running(Area.Path(), How);
    // The pipe is full once what waits in it no longer grows: the program
    // writes all the time until its write waits.
    int Before = -1;
    for (int Tries = 0; Tries < 300 && (Before <= 0 || Before != Running.OutputPipeUnread());
         ++Tries) {
      Before = Running.OutputPipeUnread();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_GT(Running.OutputPipeUnread(), Case.OnTerminal ? 1024 : 32 * 1024)
        << "the output fills the pipe or the terminal";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well inside the loop
    const auto Sent = std::chrono::steady_clock::now();
    Running.Signal(Case.Signal);
    const GuardedResult Result = Running.Finish();
    const auto Latency = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - Sent);
    ASSERT_FALSE(Result.TimedOut) << "the signal was not answered";
    // Generous: the end comes in milliseconds, even on a loaded machine.
    EXPECT_LT(Latency, std::chrono::seconds(1));
    RecordProperty("StopMillisecondsPipe", static_cast<int>(Latency.count()));
    EXPECT_EQ(Result.Signal, Case.Signal) << Result.Describe();
    EXPECT_EQ(OutputsAndLeftovers(Area), OldOutputs) << "the old outputs stay whole";
  }
}

// Whether the terminal is back in its line mode, with echo.
bool InLineMode(int TerminalFd) {
  termios Modes{};
  return tcgetattr(TerminalFd, &Modes) == 0 && (Modes.c_lflag & ICANON) != 0 &&
         (Modes.c_lflag & ECHO) != 0;
}

TEST(Fault, TheTerminalIsGivenBackAfterAStopOrAFailure) {
  const GuardedRun OnTerminal = GuardedRun()
                                    .Setting("TERM=xterm")
                                    .Setting("LC_ALL=C.UTF-8")
                                    .OnTerminal()
                                    .Within(std::chrono::seconds(60));
  {  // SIGTERM in the middle of a long list
    TemporaryArea Area;
    Area.Write("a.txt", "");
    Area.Write("DESCRIPT.ION", LongList(300000));
    RunningQuarnel Running(Area.Path(), OnTerminal);
    ASSERT_TRUE(WaitForOutput(Running, "Validated.")) << Running.OutputSoFar();
    EXPECT_FALSE(InLineMode(Running.TerminalFd())) << "the program takes keys one by one";
    Running.Signal(SIGTERM);
    const GuardedResult Result = Running.Finish();
    ASSERT_FALSE(Result.TimedOut);
    EXPECT_EQ(Result.Signal, SIGTERM) << Result.Describe();
    EXPECT_TRUE(InLineMode(Running.TerminalFd()));
    const std::string Last = Result.Output.substr(Result.Output.size() -
                                                  std::min<std::size_t>(Result.Output.size(), 40));
    EXPECT_TRUE(Has(Last, "\x1B[?25h")) << "the cursor is shown again at the end";
    EXPECT_FALSE(Area.Exists("FILES.BBS")) << "there was none before the run";
  }
  {  // no list: the failure screen waits for a key, then the summary follows
    TemporaryArea Area;
    RunningQuarnel Running(Area.Path(), OnTerminal);
    ASSERT_TRUE(WaitForOutput(Running, "<Return>")) << Running.OutputSoFar();
    Running.Type("\r");
    const GuardedResult Result = Running.Finish();
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_TRUE(Has(Result.Output, "Total Records processed")) << Result.Output;
    EXPECT_TRUE(InLineMode(Running.TerminalFd()));
  }
}

}  // namespace
}  // namespace quarnel
