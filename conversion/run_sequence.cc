/*
 * Drives a run from start-up through the record loop to the wind-up and turns its outcome into an
 * exit code. Routed hands failures and exhausted memory to FailureHandler, whose answer says where
 * to go on, while a break travels past it as BreakRequested up to Run. Location is set ahead of
 * the steps it covers, so that a failure report can tell where the run was.
 */
#include "conversion/conversion_run.h"

#include <new>

#include "console/countdown.h"
#include "console/frame.h"

namespace quarnel {

ConversionRun::ConversionRun(const Services& With) : Clock(With.Time), With_(With) {}

template <typename Steps>
ConversionRun::Continuation ConversionRun::Routed(Steps&& Do) {
  try {
    return Do();
  } catch (const Failure& Raised) {
    return FailureHandler(Raised);
  } catch (const std::bad_alloc&) {
    return FailureHandler(Failure(FailureCode::OutOfStringSpace));
  }
}

int ConversionRun::Run() {
  try {
    // If FailureHandler answers RecordLoopHead to a failure in the record loop, the loop below
    // enters RecordLoop again.
    Continuation Next = Routed([this] {
      StartUp();
      ConsoleSetUp();
      Conversion();
      return Continuation::RecordLoopHead;
    });
    while (Next == Continuation::RecordLoopHead) Next = Routed([this] { return RecordLoop(); });
    if (Next == Continuation::PlainReportGiven) return ExitCode::PlainFailureReport;
    return WindUp();
  } catch (const BreakRequested& Requested) {
    // CheckBreak fills in Signal only for a stop signal, so zero means Ctrl-Break.
    return Requested.Signal == 0 ? Break() : Stop(Requested.Signal);
  }
}

void ConversionRun::StartUp() {
  Location.Set(Location::StartUp);
  CheckBreak();
  Clock.TakeStartReadings();
}

void ConversionRun::ConsoleSetUp() {
  Location.Set(Location::TitleAndMonths);
  CheckBreak();
  Banner_.FillMonthNames();
  Location.Set(Location::Frame);
  CheckBreak();
  FrameSetUp(With_.Screen);
  Location.Set(Location::WindowAndBanner);
  CheckBreak();
  PrintWindowSetUp(With_.Screen);
  Banner_.Show(With_.Screen, With_.Time, Location);
  ShowComposedPage(With_.Screen);
}

void ConversionRun::Conversion() {
  Location.Set(Location::Conversion);
  CheckBreak();
  With_.Screen.PrintEmptyLine();
  FileName.clear();
  PendingText = {};
  Totals = RunTotals{};
  With_.Screen.SetColour(4);
  CheckBreak();
  // The list is opened before the outputs, so if it cannot be opened, neither output has been
  // touched.
  DescriptIon_ = With_.Files.OpenForReading("DESCRIPT.ION");
  Reader_.emplace(*DescriptIon_);
  // A read of the list can wait (a FIFO whose writer is slow): the screen
  // shows every line printed before it, and a stop ends the wait.
  Reader_->BeforeEachRead([this] {
    CheckBreak();
    With_.Screen.Refresh();
  });
  CheckBreak();
  FilesBbs_ = With_.Files.OpenForWriting("FILES.BBS");
  CheckBreak();
  FilesBbsErr_ = With_.Files.OpenForWriting("FILESBBS.ERR");
}

int ConversionRun::WindUp() {
  Location.Set(Location::WindUp);
  // This part runs outside Routed: a failure here ends the run with a plain report and cannot lead
  // back into the record loop.
  try {
    CheckBreak();
    Summary();
    CheckBreak();
    ClosingCountdown(With_.Screen, With_.Keys, Clock, CommandLineTail(With_.Host.CommandTail()),
                     [this] { CheckBreak(); });
    CheckBreak();
    CloseAllFiles();
  } catch (const Failure& Raised) {
    return PlainFailureReport(Raised.Code(), Location.Current());
  } catch (const std::bad_alloc&) {
    return PlainFailureReport(FailureCode::OutOfStringSpace, Location.Current());
  }
  // A failure screen shown earlier still decides the exit code, even when the wind-up itself
  // succeeds.
  return EndProgram(FailureScreenShown_ ? ExitCode::ConversionFailed : ExitCode::Success);
}

void ConversionRun::CheckBreak() {
  // The keyboard is asked first, so Ctrl-Break wins when a stop signal is waiting too.
  if (With_.Keys.TakeBreak()) throw BreakRequested{};
  if (const int Signal = With_.Host.TakeStopSignal()) throw BreakRequested{Signal};
}

int ConversionRun::Break() {
  // Cut short while the frame was being composed: the break is shown on the
  // page the user sees, as the failure screen would be.
  if (With_.Screen.WrittenPage() != With_.Screen.ShownPage()) With_.Screen.SelectPages(0, 0);
  With_.Screen.PrintText("*Break*");
  try {
    CloseAllFiles();
  } catch (const Failure& Raised) {
    return PlainFailureReport(Raised.Code(), Location.Current());
  }
  // The prompt needs both a keyboard and a screen; with either redirected the program ends without
  // waiting.
  if (!With_.Keys.Redirected() && !With_.Screen.Redirected()) {
    With_.Screen.PrintEmptyLine();
    With_.Screen.PrintText("Hit any key to return to system");
    try {
      AwaitAnyKey();
    } catch (const BreakRequested& Again) {  // a second Ctrl-Break counts as the key
      // A stop signal during the wait changes the exit code. The files are already closed, so only
      // the screen is left to finish.
      if (Again.Signal != 0) return EndProgram(ExitCode::StoppedBySignal + Again.Signal);
    }
  }
  return EndProgram(ExitCode::Success);
}

// A stop signal: the files are closed and the screen given back, as after
// Ctrl-Break, but nobody is asked for a key.
int ConversionRun::Stop(int Signal) {
  try {
    CloseAllFiles();
  } catch (const Failure& Raised) {
    return PlainFailureReport(Raised.Code(), Location.Current());
  }
  return EndProgram(ExitCode::StoppedBySignal + Signal);
}

void ConversionRun::CloseAllFiles() {
  std::optional<Failure> First;
  auto CloseOne = [&First](auto& Owned) {
    if (!Owned) return;
    // Ownership leaves the member before Close is tried. Even if Close raises, the member is empty
    // and a second call does not close the file again.
    auto Closing = std::move(Owned);
    try {
      Closing->Close();
    } catch (const Failure& Raised) {
      if (!First) First = Raised;
    }
  };
  // The reader refers to the list file, so it must be gone before that file is closed and
  // destroyed.
  Reader_.reset();
  CloseOne(DescriptIon_);
  CloseOne(FilesBbs_);
  CloseOne(FilesBbsErr_);
  if (First) throw *First;
}

int ConversionRun::EndProgram(int Code) {
  // Once Finish has returned, further calls only pass their code through.
  if (!Finished_) With_.Screen.Finish();
  Finished_ = true;
  return Code;
}

void ConversionRun::OpenOutputFilesForTest() {
  FilesBbs_ = With_.Files.OpenForWriting("FILES.BBS");
  FilesBbsErr_ = With_.Files.OpenForWriting("FILESBBS.ERR");
}

}  // namespace quarnel
