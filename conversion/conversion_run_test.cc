/*
 * Drives whole conversion runs over fake platform services, then the summary alone, and compares
 * what they leave behind. A run's test follows one path: put files in the fake area, set up a
 * fault, a key, a break or a signal, call RunProgram, and then look at the exit code, the output
 * files, the screen rows and the sounds. Screen rows are absolute, so one line more or less on the
 * console moves the expectations below it. The Summary tests call ShowSummary directly on a
 * console of their own, with readings from a clock they set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "conversion/summary.h"
#include "system/dos/file_write_buffer.h"
#include "system/dos/host_refusal.h"
#include "testing/run_fixture.h"

namespace quarnel {
namespace {

using namespace std::string_literals;

// Whole lines are compared, not parts of them. A search for "===" therefore finds the summary's
// own first line but not a failure line that merely ends in "<Return>===".
bool Contains(const std::vector<std::string>& Lines, const std::string& Line) {
  return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
}

TEST(ConversionRun, ListsAFileThatExists) {
  RunFixture Run;
  Run.Area.AddFile("DESCRIPT.ION", "readme.txt Read me first\r\n");
  Run.Area.AddFile("README.TXT", "hello");
  EXPECT_EQ(Run.RunProgram(), ExitCode::Success);

  // The listing keeps the list's own letter case, while the console line shows the name in upper
  // case.
  EXPECT_EQ(Run.Area.Content("FILES.BBS"), "readme.txt Read me first\r\n");
  // The error list is created even by a run without errors, and stays empty.
  EXPECT_TRUE(Run.Area.Exists("FILESBBS.ERR"));
  EXPECT_EQ(Run.Area.Content("FILESBBS.ERR"), "");
  EXPECT_EQ(Run.Area.OpenFiles(), 0);
  EXPECT_EQ(Run.ScreenRow(5), "");
  EXPECT_EQ(Run.ScreenRow(6), "README.TXT Validated.");
  EXPECT_EQ(Run.ScreenColour(6, 1), 4);
  EXPECT_EQ(Run.ScreenRow(7), "===");
  EXPECT_EQ(Run.ScreenRow(8), "Total Records processed =  1");
  EXPECT_EQ(Run.ScreenRow(9), "Records skipped =  0");
  EXPECT_EQ(Run.ScreenRow(10), "Errors (see FILESBBS.ERR) =  0");
  EXPECT_EQ(Run.ScreenRow(11), "Elapsed Runtime =  0  seconds.");
  EXPECT_EQ(Run.ScreenRow(12), "");
  EXPECT_TRUE(Contains(Run.Display.Lines, "README.TXT Validated."));
  EXPECT_TRUE(Contains(Run.Display.Lines, " \xEC Program.Log Bypassed"));
  EXPECT_TRUE(Run.Sound.Tones.empty());
}

// Thirteen lines count before the \x1A: the twelve of the array and the empty one added after
// them. Four are listed, five skipped (two empty, one blank, files.bbs and Index.Html) and four
// reported. The error list holds six lines for four errors because an invalid line is quoted above
// its "^ invalid data". What follows the \x1A counts nowhere.
TEST(ConversionRun, SkipsReportsAndListsEachKindOfLine) {
  RunFixture Run;
  Run.Area.AddFile("DESCRIPT.ION", TextLines({
                                       "",
                                       " ",
                                       "  two spaces",
                                       "files.bbs old listing",
                                       "Index.Html",
                                       "readme.txt",
                                       "missing.zip A missing file",
                                       "sub",
                                       "  readme.txt text",
                                       "DESCRIPTION x",
                                       "KYBD: the keyboard",
                                       "desc.txt described",
                                   }) + "\r\n\x1A"
                                        "ignored.txt after the end\r\n");
  Run.Area.AddFile("README.TXT", "");
  Run.Area.AddFile("desc.txt", "");
  Run.Area.AddDirectory("SUB");
  EXPECT_EQ(Run.RunProgram(), ExitCode::Success);

  // A name without a description is listed in upper case, a described line as it was written. No
  // file DESCRIPTION or KYBD: was added, yet both lines are listed; DESCRIPTION parted after eight
  // letters spells DESCRIPT.ION, which does exist.
  EXPECT_EQ(Run.Area.Content("FILES.BBS"),
            TextLines({"README.TXT", "DESCRIPTION x", "KYBD: the keyboard", "desc.txt described"}));
  EXPECT_EQ(Run.Area.Content("FILESBBS.ERR"),
            TextLines({"  two spaces", "^ invalid data", "MISSING.ZIP not found", "SUB not found",
                       "  readme.txt text", "^ invalid data"}));
  EXPECT_TRUE(Contains(Run.Display.Lines, "Total Records processed =  4"));
  EXPECT_TRUE(Contains(Run.Display.Lines, "Records skipped =  5"));
  EXPECT_TRUE(Run.Sound.Tones.empty());
  EXPECT_TRUE(Contains(Run.Display.Lines, "DESCRIPTION Validated."));
  EXPECT_TRUE(Contains(Run.Display.Lines, "Errors (see FILESBBS.ERR) =  4"));
}

TEST(ConversionRun, AFailureAtTheOpeningsShowsTheFailureScreen) {
  RunFixture Run;
  EXPECT_EQ(Run.RunProgram(), ExitCode::ConversionFailed);
  // The summary's "===" follows "<Return>" on the same row, as nothing ends the failure line. That
  // puts the first total on row 8 rather than row 9.
  EXPECT_EQ(Run.ScreenRow(7), " \xEC Internal Error 53   Line 1000   Dev 0   <Return>===");
  EXPECT_EQ(Run.ScreenColour(7, 2), 14);
  EXPECT_EQ(Run.ScreenRow(8), "Total Records processed =  0");
  EXPECT_EQ(Run.ScreenRow(10), "Errors (see FILESBBS.ERR) =  0");
  // The list is opened before the outputs, so a missing list leaves neither of them behind.
  EXPECT_FALSE(Run.Area.Exists("FILES.BBS"));
  EXPECT_FALSE(Run.Area.Exists("FILESBBS.ERR"));
  const std::vector<FakeSpeaker::Sounded> Tones = {{800, 4}, {400, 2}, {800, 8}};
  EXPECT_EQ(Run.Sound.Tones, Tones);
}

// Together the two cases fix the order of the openings: the listing first, the error list after
// it.
TEST(ConversionRun, AReadOnlyOutputStopsTheOpeningsThere) {
  {
    RunFixture Run;
    Run.Area.AddFile("DESCRIPT.ION", "readme.txt\r\n");
    Run.Area.AddFile("FILES.BBS", "old listing\r\n");
    Run.Area.SetReadOnly("FILES.BBS");
    EXPECT_EQ(Run.RunProgram(), ExitCode::ConversionFailed);
    EXPECT_EQ(Run.ScreenRow(7), " \xEC Internal Error 75   Line 1000   Dev 0   <Return>===");
    EXPECT_EQ(Run.Area.Content("FILES.BBS"), "old listing\r\n");
    EXPECT_FALSE(Run.Area.Exists("FILESBBS.ERR"));
  }
  {
    RunFixture Run;
    Run.Area.AddFile("DESCRIPT.ION", "readme.txt\r\n");
    Run.Area.AddFile("FILES.BBS", "old listing\r\n");
    Run.Area.AddFile("FILESBBS.ERR", "old errors\r\n");
    Run.Area.SetReadOnly("FILESBBS.ERR");
    EXPECT_EQ(Run.RunProgram(), ExitCode::ConversionFailed);
    // The listing was already opened for output when the error list refused, so its old content is
    // gone although no line was converted.
    EXPECT_EQ(Run.Area.Content("FILES.BBS"), "");
    EXPECT_EQ(Run.Area.Content("FILESBBS.ERR"), "old errors\r\n");
  }
}

TEST(ConversionRun, ANameThatCannotBeProbedEndsTheConversion) {
  const struct {
    std::string Line;
    const char* FailureLine;
  } Cases[] = {
      {"nodir\\x.txt a", " \xEC Internal Error 76   Line 2010   Dev 0   <Return>==="},
      {"*.ZIP all archives", " \xEC Internal Error 64   Line 2010   Dev 0   <Return>==="},
      {"FILES.BBS.OLD backup", " \xEC Internal Error 64   Line 2010   Dev 0   <Return>==="},
      {"LONGFILENAME.TXT x", " \xEC Internal Error 64   Line 2010   Dev 0   <Return>==="},
      {"name\tdescription with spaces",
       " \xEC Internal Error 64   Line 2010   Dev 0   <Return>==="},
      {".\\FILES.BBS x", " \xEC Internal Error 55   Line 2010   Dev 0   <Return>==="},
      {"files.bbsx x", " \xEC Internal Error 55   Line 2010   Dev 0   <Return>==="},
      {"SCRN:", " \xEC Internal Error 54   Line 2010   Dev 0   <Return>==="},
      {"PIPE:", " \xEC Internal Error 80   Line 2010   Dev 0   <Return>==="},
      {"COM1:", " \xEC Internal Error 68   Line 2010   Dev 0   <Return>==="},
      {"D:X.TXT", " \xEC Internal Error 68   Line 2010   Dev 0   <Return>==="},
      {"..\\OUTSIDE.TXT", " \xEC Internal Error 64   Line 2010   Dev 0   <Return>==="},
  };
  for (const auto& Case : Cases) {
    RunFixture Run;
    Run.Area.AddFile("DESCRIPT.ION",
                     TextLines({"readme.txt first", Case.Line, "readme.txt never read"}));
    Run.Area.AddFile("README.TXT", "");
    EXPECT_EQ(Run.RunProgram(), ExitCode::ConversionFailed) << Case.Line;
    // The one validated line above moves the failure line down from row 7, where it stands in a
    // run that lists nothing, to row 8.
    EXPECT_EQ(Run.ScreenRow(8), Case.FailureLine) << Case.Line;
    // README.TXT exists, so the third line would have raised the total to 2 had the run gone on
    // after the failure.
    EXPECT_EQ(Run.ScreenRow(9), "Total Records processed =  1") << Case.Line;
    EXPECT_EQ(Run.Area.Content("FILES.BBS"), TextLines({"readme.txt first"})) << Case.Line;
    EXPECT_EQ(Run.Area.OpenFiles(), 0);
  }
}

TEST(ConversionRun, ADeviceErrorShowsItsDetails) {
  RunFixture Run;
  Run.Area.AddFile("DESCRIPT.ION", "BAD.TXT\r\n");
  Run.Area.AddFile("BAD.TXT");
  // The file has to exist for the probe to reach its opening, which is where the refusal strikes.
  // Only here does the failure line carry a device number other than 0 and a drive.
  Run.Area.Refuse(HostStep::Opening, FakeFileHost::IoError, "BAD.TXT");
  EXPECT_EQ(Run.RunProgram(), ExitCode::ConversionFailed);
  EXPECT_EQ(Run.ScreenRow(7), " \xEC Internal Error 57   Line 2010   Dev 12  C: <Return>===");
}

TEST(ConversionRun, ALineTooLongEndsTheConversion) {
  RunFixture Run;
  Run.Area.AddFile("DESCRIPT.ION", std::string(32767, 'x') + "\r\n");
  EXPECT_EQ(Run.RunProgram(), ExitCode::ConversionFailed);
  EXPECT_EQ(Run.ScreenRow(7), " \xEC Internal Error 5   Line 2000   Dev 0   <Return>===");
}

// The number at the end makes each record different, so comparing a prefix also notices one that
// is lost, repeated or out of order. The same text serves as the input and as the expected
// listing.
std::string ManyRecords(int Count) {
  std::string Text;
  for (int I = 0; I < Count; ++I)
    Text += "readme.txt A file described at some length " + std::to_string(I) + "\r\n";
  return Text;
}

// Records enough that the listing's buffer is written out before the end.
constexpr int RecordsPastTheBuffer = FileWriteBuffer::Capacity / 40;

TEST(ConversionRun, ADiskFullDuringTheConversionKeepsWhatWasWritten) {
  RunFixture Run;
  // A record takes at least 46 bytes: 43 of text, one digit and the line end. Capacity / 40 of
  // them therefore overflow the buffer, and the full disk is met while lines are still being
  // handled.
  Run.Area.AddFile("DESCRIPT.ION", ManyRecords(RecordsPastTheBuffer));
  Run.Area.AddFile("README.TXT", "");
  Run.Area.FillAfter("FILES.BBS", 1000);
  EXPECT_EQ(Run.RunProgram(), ExitCode::ConversionFailed);
  const std::string Listing = Run.Area.Content("FILES.BBS");
  EXPECT_EQ(Listing.size(), 1000u);
  EXPECT_EQ(ManyRecords(RecordsPastTheBuffer).substr(0, 1000), Listing);
  EXPECT_TRUE(
      Contains(Run.Display.Lines, " \xEC Internal Error 61   Line 2020   Dev 0   <Return>==="));
  // The failure screen took this failure; standard output is used only when a failure can no
  // longer go there, as in the next two tests.
  EXPECT_TRUE(Run.Host.StandardOutput.empty());
}

TEST(ConversionRun, ADiskFullAtTheClosingIsReportedPlainly) {
  RunFixture Run;
  Run.Area.AddFile("DESCRIPT.ION", "readme.txt\r\n");
  Run.Area.AddFile("README.TXT", "");
  // The single short record stays in the buffer until the file is closed, so the disk refuses its
  // first byte only then, with the summary already on the screen.
  Run.Area.FillAfter("FILES.BBS", 0);
  EXPECT_EQ(Run.RunProgram(), ExitCode::PlainFailureReport);
  EXPECT_EQ(Run.Host.StandardOutput,
            "\r\nDisk full in line 14465 of module QUARNEL  at address 3881:003D\r\n");
  EXPECT_EQ(Run.ScreenRow(8), "Total Records processed =  1");
  EXPECT_EQ(Run.Area.OpenFiles(), 0);
}

TEST(ConversionRun, AFailureWhileTheHandlerIsBusyIsReportedPlainly) {
  RunFixture Run;
  // The reports of the missing files fill the error list's buffer: its
  // write-out, in the handler, meets the full disk.
  std::string List;
  // The <= gives one report more than fits. With a capacity of 48, for example, Bytes takes 0, 24
  // and 48, and three reports of 24 bytes make 72; with < they would fill the buffer exactly and
  // might not force a write.
  for (std::size_t Bytes = 0; Bytes <= FileWriteBuffer::Capacity; Bytes += 24)
    List += "missing1.txt\r\n";  // "MISSING1.TXT not found" and its line end
  Run.Area.AddFile("DESCRIPT.ION", List + "readme.txt\r\n");
  Run.Area.AddFile("README.TXT", "");
  Run.Area.FillAfter("FILESBBS.ERR", 0);
  EXPECT_EQ(Run.RunProgram(), ExitCode::PlainFailureReport);
  // Searching with rfind from position 0 can match only at the very start, so this checks a prefix
  // and leaves the address after it open.
  EXPECT_EQ(
      Run.Host.StandardOutput.rfind("\r\nDisk full in line 2020 of module QUARNEL  at address ", 0),
      0u)
      << Run.Host.StandardOutput;
  EXPECT_FALSE(Contains(Run.Display.Lines, "==="));
  EXPECT_EQ(Run.Area.OpenFiles(), 0);
}

TEST(ConversionRun, TheFailureScreenWaitsForAnyKey) {
  RunFixture Run;
  Run.Keys.Ended = false;
  Run.Keys.OnPoll = [](FakeKeyboard& Keys) {
    // The s suffix keeps the leading zero byte; as a plain literal the text would end there and
    // the key would be empty.
    if (Keys.Polls == 5) Keys.Keys.push_back("\0;"s);  // F1
  };
  EXPECT_EQ(Run.RunProgram(), ExitCode::ConversionFailed);
  EXPECT_EQ(Run.Keys.Polls, 5);
  // A wait follows each poll that finds nothing: four empty polls, four waits, and the fifth poll
  // takes the key.
  EXPECT_EQ(Run.Keys.Waits, 4);

  RunFixture Early;
  Early.Keys.Ended = false;
  // A key pressed before the failure screen appears is not thrown away; the first poll accepts it.
  Early.Keys.Keys.push_back("x");
  EXPECT_EQ(Early.RunProgram(), ExitCode::ConversionFailed);
  EXPECT_EQ(Early.Keys.Polls, 1);
}

// A break keeps the code of a run whose outcome is known: the failure's 1
// once the failure screen is shown, 0 in the countdown of a complete run.
TEST(ConversionRun, ABreakAfterTheConversionKeepsItsExitCode) {
  const struct {
    const char* Name;
    bool ListPresent;
    const char* Tail;  // an empty tail keeps the countdown
    int ExitCode;
  } Cases[] = {{"at the failure screen", false, "/Q", ExitCode::ConversionFailed},
               {"in the countdown", true, "", ExitCode::Success}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    RunFixture Run;
    Run.Host.Tail = Case.Tail;
    // An empty list is enough for a complete run. Without any list the openings fail, which leads
    // to the failure screen.
    if (Case.ListPresent) Run.Area.AddFile("DESCRIPT.ION", "");
    Run.Keys.Ended = false;
    // The first look at the keys is at the failure screen or in the countdown.
    Run.Keys.OnPoll = [&Run](FakeKeyboard&) { Run.Breaks.BreakPending = true; };
    EXPECT_EQ(Run.RunProgram(), Case.ExitCode);
    EXPECT_EQ(Run.Keys.Polls, 1);
    EXPECT_EQ(Run.Area.OpenFiles(), 0);
  }
}

TEST(ConversionRun, CtrlBreakEndsTheRunAtOnce) {
  RunFixture Run;
  Run.Area.AddFile("DESCRIPT.ION", ManyRecords(10));
  Run.Area.AddFile("README.TXT", "");
  // The twentieth check falls after some output has been made. How many records that is stays
  // open: the test asks only that the listing is not empty and is a true beginning of the full
  // one.
  Run.Breaks.BreakOnCheck = 20;
  EXPECT_EQ(Run.RunProgram(), ExitCode::Interrupted);
  EXPECT_EQ(Run.Area.OpenFiles(), 0);
  const std::string Listing = Run.Area.Content("FILES.BBS");
  EXPECT_GT(Listing.size(), 0u);
  EXPECT_EQ(ManyRecords(10).substr(0, Listing.size()), Listing);
  EXPECT_FALSE(Contains(Run.Display.Lines, "==="));
  // An ASSERT, because the page is dereferenced right below and the test must stop if there is
  // none.
  ASSERT_TRUE(Run.Display.FinishedPage.has_value());
  const std::string CursorRow =
      FakeDisplay::RowText(Run.Display.FinishedPage->Row(Run.Display.FinishedCursorRow));
  EXPECT_EQ(CursorRow, "*Break*");

  RunFixture OnTerminal(false);
  // The break is pending before the run starts, so its message stands on row 1, with no banner
  // above it.
  OnTerminal.Breaks.BreakPending = true;
  OnTerminal.Keys.Keys.push_back("x");
  EXPECT_EQ(OnTerminal.RunProgram(), ExitCode::Interrupted);
  EXPECT_EQ(OnTerminal.ScreenRow(1), "*Break*");
  EXPECT_EQ(OnTerminal.ScreenRow(2), "Hit any key to return to system");
  EXPECT_TRUE(OnTerminal.Keys.Keys.empty());

  RunFixture BrokenTwice(false);
  BrokenTwice.Breaks.BreakPending = true;
  BrokenTwice.Keys.Ended = false;
  BrokenTwice.Keys.OnPoll = [&BrokenTwice](FakeKeyboard&) {
    BrokenTwice.Breaks.BreakPending = true;
  };
  EXPECT_EQ(BrokenTwice.RunProgram(), ExitCode::Interrupted)
      << "a second Ctrl-Break counts as the key";

  RunFixture StoppedWhileWaiting(false);
  StoppedWhileWaiting.Breaks.BreakPending = true;
  StoppedWhileWaiting.Keys.Ended = false;
  StoppedWhileWaiting.Keys.OnPoll = [&StoppedWhileWaiting](FakeKeyboard&) {
    StoppedWhileWaiting.Breaks.StopSignal = 15;
  };
  // A stop signal during the wait for the key replaces the break's exit code with its own.
  EXPECT_EQ(StoppedWhileWaiting.RunProgram(), ExitCode::StoppedBySignal + 15);
}

TEST(ConversionRun, AStopSignalClosesTheFilesAndEndsWithoutASummary) {
  RunFixture Run;
  Run.Area.AddFile("DESCRIPT.ION", ManyRecords(3));
  Run.Area.AddFile("README.TXT", "");
  Run.Breaks.StopSignal = 15;
  EXPECT_EQ(Run.RunProgram(), ExitCode::StoppedBySignal + 15);
  EXPECT_EQ(Run.Area.OpenFiles(), 0);
  EXPECT_FALSE(Contains(Run.Display.Lines, "==="));
  EXPECT_TRUE(Run.Display.FinishedPage.has_value());
}

TEST(ConversionRun, TheBannerLinesCarryTheirOwnLocation) {
  RunFixture Run;
  bool Refused = false;
  Run.Display.OnRowLeft = [&Refused] {
    // The flag is set before Raise, so only the first row left fails. Raising again while the
    // failure screen is being written would be a failure inside the handler, with a plain report
    // instead of this screen.
    if (!Refused) Refused = true, Raise(FailureCode::IllegalFunctionCall);
  };
  EXPECT_EQ(Run.RunProgram(), ExitCode::ConversionFailed);
  EXPECT_EQ(Run.ScreenRow(4), " \xEC Internal Error 5   Line 5000   Dev 0   <Return>===");
}

// The summary as the wind-up shows it, on the console the run leaves.
struct SummaryRig {
  // Screen is built on Display, and members are initialised in the order of their declaration, so
  // Display must stay first.
  FakeDisplay Display{true};
  Console Screen{Display};
  std::string Row(int Number) const { return FakeDisplay::RowText(Screen.Page(0).Row(Number)); }
  int Colour(int Number) const { return Screen.Page(0).At(Number, 1).Colour; }
};

TEST(Summary, ShowsTheTotalsAndTheElapsedTime) {
  SummaryRig Rig;
  FakeClock Time;
  RunClock Clock(Time);
  // The readings are 50000.12 and 50001.65 seconds after midnight. Single precision holds values
  // of that size in steps of 1/256, as 50000.12109375 and 50001.6484375, so the difference shows
  // as 1.527344 and not 1.53.
  Time.Set(13, 53, 20, 12);
  Clock.TakeStartReadings();
  Time.Set(13, 53, 21, 65);
  ShowSummary(Rig.Screen, {5, 1, 2}, Clock.Elapsed(Clock.ReadClock()));
  const struct {
    int Row;
    int Colour;
    const char* Text;
  } Rows[] = {
      {1, 3, "==="},
      {2, 3, "Total Records processed =  5"},
      {3, 2, "Records skipped =  1"},
      {4, 5, "Errors (see FILESBBS.ERR) =  2"},
      {5, 11, "Elapsed Runtime =  1.527344  seconds."},
  };
  for (const auto& Row : Rows) {
    EXPECT_EQ(Rig.Row(Row.Row), Row.Text);
    EXPECT_EQ(Rig.Colour(Row.Row), Row.Colour) << Row.Text;
  }
  // The colour of the last line stays set on the console after the summary.
  EXPECT_EQ(Rig.Screen.Colour(), 11);
}

TEST(Summary, CountsBeyondSinglePrecisionAndAcrossMidnight) {
  SummaryRig Rig;
  FakeClock Time;
  RunClock Clock(Time);
  // The readings are 86399 and 1 seconds after midnight; the difference of -86398 needs a day of
  // 86400 added to give the 2 expected below.
  Time.Set(23, 59, 59);
  Clock.TakeStartReadings();
  Time.Set(0, 0, 1);
  ShowSummary(Rig.Screen, {12345678, 16777217, 0}, Clock.Elapsed(Clock.ReadClock()));
  // Seven significant digits are shown, so a count of eight digits is rounded and goes over to the
  // exponent form.
  EXPECT_EQ(Rig.Row(2), "Total Records processed =  1.234568E+07");
  EXPECT_EQ(Rig.Row(3), "Records skipped =  1.677722E+07");
  EXPECT_EQ(Rig.Row(5), "Elapsed Runtime =  2  seconds.");
}

}  // namespace
}  // namespace quarnel
