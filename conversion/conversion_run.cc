#include "conversion/conversion_run.h"

#include <algorithm>
#include <new>

#include "console/command_tail_as_read.h"
#include "console/countdown.h"
#include "console/frame.h"
#include "conversion/keep_switch.h"
#include "conversion/long_name_switch.h"
#include "conversion/reader_rules.h"
#include "conversion/record_decision.h"
#include "conversion/standard_error_notices.h"
#include "conversion/summary.h"

namespace quarnel {

ConversionRun::ConversionRun(Clock& Time, Keyboard& Keys, Speaker& Sound, FileSystem& Files,
                             Process& Host, Interrupts& Breaks, Console& Screen,
                             LongNameLookup& LongNames)
    : Time_(Time),
      Keys_(Keys),
      Area_(Files),
      Host_(Host),
      Breaks_(Breaks),
      Screen_(Screen),
      Steps_(Breaks),
      Clock_(Time),
      Files_(Files),
      Handler_(Screen, Keys, Sound, Files, Host, Steps_, Files_),
      LongNameList_(LongNames) {
  Handler_.TellPlacesBy([this](int LocationNumber) { return PlaceAt(LocationNumber); });
}

template <typename StepsToRun>
Continuation ConversionRun::NextAfter(StepsToRun&& Do) {
  try {
    return Do();
  } catch (const Failure& Raised) {
    return NextAfterFailure(Raised);
  } catch (const std::bad_alloc&) {
    return NextAfterFailure(Failure(FailureCode::OutOfStringSpace));
  }
}

Continuation ConversionRun::NextAfterFailure(const Failure& Raised) {
  return Handler_.Handle(Raised, [this] {
    WritingErrorList_ = true;
    Errors_->ReportNotFound(FileName);
    WritingErrorList_ = false;
  });
}

FailurePlace ConversionRun::PlaceAt(int LocationNumber) const {
  // Once the files are closed, the line of the pass is gone with the list.
  if (!Files_.DescriptIonOpen() && LocationNumber >= Location::LoopHead &&
      LocationNumber <= Location::Listing)
    return {0, {}, "as the files were closed"};
  const std::uint64_t Line = Files_.DescriptIonOpen() ? Files_.DescriptIon().LinesRead() : 0;
  switch (LocationNumber) {
    case Location::LoopHead: return {Line, {}, {}};
    case Location::ProbeOpening: return {Line, ListedName(), {}};
    case Location::Listing:
      return {Line, {}, WritingErrorList_ ? "writing FILESBBS.ERR" : "writing FILES.BBS"};
    case Location::Conversion: return {0, {}, Doing_};
    case Location::FailureScreen: return {0, {}, "at the failure screen"};
    case Location::WindUp:
      return {0, {}, "at the end, as FILES.BBS and FILESBBS.ERR were completed"};
    default: return {0, {}, "setting up the screen"};
  }
}

std::string_view ConversionRun::ListedName() const {
  if (LongNames_) return LongNameList_.Record().Name();
  // Up to the first space, as the record's decision takes it; not asked of
  // DecideRecord, which is then no longer made part of the record loop.
  return InputLine.substr(0, std::min(InputLine.find(' '), InputLine.size()));
}

int ConversionRun::Run() {
  try {
    Continuation Next = NextAfter([this] {
      StartUp();
      ConsoleSetUp();
      Conversion();
      return Continuation::RecordLoopHead;
    });
    while (Next == Continuation::RecordLoopHead) Next = NextAfter([this] { return RecordLoop(); });
    if (Next == Continuation::PlainReportGiven) return ExitCode::PlainFailureReport;
    return WindUp();
  } catch (const BreakRequested& Requested) {
    return Requested.Signal == 0 ? Break() : Stop(Requested.Signal);
  }
}

void ConversionRun::StartUp() {
  Steps_.Enter(Location::StartUp);
  Clock_.TakeStartReadings();
}

void ConversionRun::ConsoleSetUp() {
  Steps_.Enter(Location::TitleAndMonths);
  Banner_.FillMonthNames();
  Steps_.Enter(Location::Frame);
  FrameSetUp(Screen_);
  Steps_.Enter(Location::WindowAndBanner);
  PrintWindowSetUp(Screen_);
  EchoMessage(Banner_.TodayMessage(Time_));
  EchoMessage(Banner::ProgramLogMessage);
  ShowComposedPage(Screen_);
}

void ConversionRun::EchoMessage(std::string_view Message) {
  LocationScope Scope(Steps_.LocationNumber, Location::EchoMessage);
  Screen_.PrintLine(Message);
}

void ConversionRun::Conversion() {
  Steps_.Enter(Location::Conversion);
  Screen_.PrintEmptyLine();
  FileName.clear();
  RecordsSkipped = 0;
  Screen_.SetColour(4);
  Steps_.CheckBreak();
  LongNames_ = AsksForLongNames(Host_.CommandTail());
  if (AsksToKeepOnFailure(Host_.CommandTail())) Files_.KeepOldOutputsOnFailure();
  Readers_.Take(ReaderAskedFor(Host_.CommandTail()).Asked, LongNames_);
  // Before the list is opened, whose opening reads the area's listing.
  Doing_ = "reading the area's directory";
  if (LongNames_) LongNameList_.Prepare(AskedCodePage(Host_.CommandTail()).CodePage);
  Doing_ = "opening DESCRIPT.ION";
  Files_.OpenDescriptIon();
  if (LongNames_) Files_.DescriptIon().ReadTodaysLineEnds();
  // A read of the list can wait (a FIFO whose writer is slow): the screen
  // shows every line printed before it, and a stop ends the wait.
  Files_.DescriptIon().BeforeEachRead([this] {
    Steps_.CheckBreak();
    Screen_.Refresh();
  });
  Steps_.CheckBreak();
  Doing_ = "opening FILES.BBS";
  Files_.OpenFilesBbs();
  Listing_.emplace(Files_.FilesBbs());
  Steps_.CheckBreak();
  Doing_ = "opening FILESBBS.ERR";
  Files_.OpenFilesBbsErr();
  Errors_.emplace(Files_.FilesBbsErr());
}

Continuation ConversionRun::RecordLoop() {
  Continuation Next;
  while ((Next = RecordLoopPass()) == Continuation::RecordLoopHead) {
  }
  return Next;
}

Continuation ConversionRun::RecordLoopPass() {
  Steps_.Enter(Location::LoopHead);
  if (LongNames_) return LongNamePass();
  LineReader& DescriptIon = Files_.DescriptIon();
  if (DescriptIon.AtEnd()) return EndOfList();
  InputLine = DescriptIon.ReadLine();
  const RecordDecision Record = DecideRecord(InputLine);
  switch (Record.What) {
    case RecordDecision::Kind::Skipped: ++RecordsSkipped; return Continuation::RecordLoopHead;
    case RecordDecision::Kind::Invalid: return ReportInvalidLine();
    case RecordDecision::Kind::FileName: break;
  }
  if (Readers_.Asked()) return ReaderPass(Record.NameLength);
  UpperCaseName(InputLine.substr(0, Record.NameLength), FileName);
  Steps_.CheckBreak();
  // A missing file takes the failure route that its code 53 would, without
  // the cost of throwing it for every such line.
  if (!ProbeOpen()) return NextAfterFailure(Failure(FailureCode::FileNotFound));
  Steps_.CheckBreak();
  Screen_.PrintText(FileName);
  Screen_.PrintLine(" Validated.");
  if (Record.Described(InputLine))
    Listing_->WriteListingEntry(InputLine);
  else
    Listing_->WriteNameLine(FileName);
  return Continuation::RecordLoopHead;
}

// A list of LF line ends, read by the rules that only CR ends a line: one
// record, and a listing of one entry that a sysop would not know the reason
// of.
Continuation ConversionRun::EndOfList() {
  const LineReader& DescriptIon = Files_.DescriptIon();
  if (!LongNames_ && DescriptIon.LinesRead() == 1 && DescriptIon.StoredLineFeed())
    GiveNotice(Screen_, Host_,
               "quarnel: DESCRIPT.ION has LF line ends only and was read as one record; "
               "/LFN reads it line by line\n");
  return Continuation::WindUp;
}

Continuation ConversionRun::ReportInvalidLine() {
  LocationScope Scope(Steps_.LocationNumber, Location::Listing);
  WritingErrorList_ = true;
  Errors_->ReportInvalidLine(InputLine, FileName);
  WritingErrorList_ = false;
  return Continuation::RecordLoopHead;
}

bool ConversionRun::ProbeOpen() {
  Steps_.LocationNumber.Set(Location::ProbeOpening);
  if (!Area_.ProbeIfPresent(FileName)) return false;
  Steps_.LocationNumber.Set(Location::Listing);  // past the probe, whose closing cannot fail
  return true;
}

RunTotals ConversionRun::Totals() const {
  return {Listing_ ? Listing_->RecordsWritten() : 0, RecordsSkipped,
          Errors_ ? Errors_->ErrorCount() : 0};
}

int ConversionRun::WindUp() {
  Steps_.LocationNumber.Set(Location::WindUp);
  try {
    Steps_.CheckBreak();
    ShowSummary(Screen_, Totals(), Clock_.Elapsed(Clock_.ReadClock()));
    Steps_.CheckBreak();
    // The run's outputs are on the disk, under their names, before the
    // minute's wait: whatever ends the run from here on, they stay. After
    // the failure screen, a run that keeps the old outputs drops its own.
    if (Handler_.FailureScreenShown()) Files_.RunFailed();
    Files_.CompleteOutputs();
    ClosingCountdown(Screen_, Keys_, Breaks_, Clock_, CommandTailAsRead(Host_.CommandTail()));
    Steps_.CheckBreak();
  } catch (const Failure& Raised) {
    Handler_.PlainFailureReport(Raised.Code(), Steps_.LocationNumber.Current());
    return ExitCode::PlainFailureReport;
  } catch (const std::bad_alloc&) {
    Handler_.PlainFailureReport(FailureCode::OutOfStringSpace, Steps_.LocationNumber.Current());
    return ExitCode::PlainFailureReport;
  }
  if (!Handler_.CloseAllFilesOrReport()) return ExitCode::PlainFailureReport;
  return EndProgram(Handler_.FailureScreenShown() ? ExitCode::ConversionFailed : ExitCode::Success);
}

int ConversionRun::Break() {
  // Cut short while the frame was being composed: the break is shown on the
  // page the user sees, as the failure screen would be.
  if (Screen_.WrittenPage() != Screen_.ShownPage()) Screen_.SelectPages(0, 0);
  Screen_.PrintText("*Break*");
  if (BreakExitCode() != ExitCode::Success) Files_.RunFailed();
  if (!Handler_.CloseAllFilesOrReport()) return ExitCode::PlainFailureReport;
  if (!Keys_.Redirected() && !Screen_.Redirected()) {
    Screen_.PrintEmptyLine();
    Screen_.PrintText("Hit any key to return to system");
    try {
      Handler_.AwaitAnyKey();
    } catch (const BreakRequested& Again) {  // a second Ctrl-Break counts as the key
      if (Again.Signal != 0) return EndProgram(ExitCode::StoppedBySignal + Again.Signal);
    }
  }
  return EndProgram(BreakExitCode());
}

// After the failure screen the run has failed whatever follows; in the
// wind-up every line has been handled and the listing is complete.
int ConversionRun::BreakExitCode() const {
  if (Handler_.FailureScreenShown()) return ExitCode::ConversionFailed;
  if (Steps_.LocationNumber.Current() == Location::WindUp) return ExitCode::Success;
  return ExitCode::Interrupted;
}

// A stop signal: the files are closed and the screen given back, as after
// Ctrl-Break, but nobody is asked for a key, and outputs that have not taken
// their names yet keep what they held before the run.
int ConversionRun::Stop(int Signal) {
  Files_.DiscardOutputs();
  if (!Handler_.CloseAllFilesOrReport()) return ExitCode::PlainFailureReport;
  return EndProgram(ExitCode::StoppedBySignal + Signal);
}

int ConversionRun::EndProgram(int Code) {
  Screen_.Finish();
  return Code;
}

}  // namespace quarnel
