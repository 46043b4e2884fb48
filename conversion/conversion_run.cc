#include "conversion/conversion_run.h"

#include <algorithm>
#include <new>

#include "console/command_tail_as_read.h"
#include "console/countdown.h"
#include "console/frame.h"
#include "conversion/long_name_path.h"
#include "conversion/long_name_switch.h"
#include "conversion/reader_rules.h"
#include "conversion/record_decision.h"
#include "conversion/summary.h"

namespace quarnel {

ConversionRun::ConversionRun(const Services& With)
    : With_(With),
      Steps_(With.Breaks),
      Clock_(With.Time),
      Files_(With.Files),
      Handler_(With_, Steps_, Files_) {}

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
  return Handler_.Handle(Raised, [this] { Errors_->ReportNotFound(FileName); });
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
  FrameSetUp(With_.Screen);
  Steps_.Enter(Location::WindowAndBanner);
  PrintWindowSetUp(With_.Screen);
  EchoMessage(Banner_.TodayMessage(With_.Time));
  EchoMessage(Banner::ProgramLogMessage);
  ShowComposedPage(With_.Screen);
}

void ConversionRun::EchoMessage(std::string_view Message) {
  LocationScope Scope(Steps_.LocationNumber, Location::EchoMessage);
  With_.Screen.PrintLine(Message);
}

void ConversionRun::Conversion() {
  Steps_.Enter(Location::Conversion);
  With_.Screen.PrintEmptyLine();
  FileName.clear();
  RecordsSkipped = 0;
  With_.Screen.SetColour(4);
  Steps_.CheckBreak();
  LongNames_ = AsksForLongNames(With_.Host.CommandTail());
  Reader_ = ReaderAskedFor(With_.Host.CommandTail()).Asked;
  if (Reader_ != Reader::None) Form_ = FormOf(RulesOf(Reader_).Layout, LongNames_);
  // Before the list is opened, whose opening reads the area's listing.
  if (LongNames_) With_.LongNames.Prepare();
  Files_.OpenDescriptIon();
  if (LongNames_) Files_.DescriptIon().ReadTodaysLineEnds();
  // A read of the list can wait (a FIFO whose writer is slow): the screen
  // shows every line printed before it, and a stop ends the wait.
  Files_.DescriptIon().BeforeEachRead([this] {
    Steps_.CheckBreak();
    With_.Screen.Refresh();
  });
  Steps_.CheckBreak();
  Files_.OpenFilesBbs();
  Listing_.emplace(Files_.FilesBbs());
  Steps_.CheckBreak();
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
  LineReader& DescriptIon = Files_.DescriptIon();
  if (DescriptIon.AtEnd()) return Continuation::WindUp;
  InputLine = DescriptIon.ReadLine();
  if (LongNames_) return LongNamePass();
  const RecordDecision Record = DecideRecord(InputLine);
  switch (Record.What) {
    case RecordDecision::Kind::Skipped: ++RecordsSkipped; return Continuation::RecordLoopHead;
    case RecordDecision::Kind::Invalid: return ReportInvalidLine();
    case RecordDecision::Kind::FileName: break;
  }
  if (Reader_ != Reader::None) return ReaderPass(Record.NameLength);
  UpperCaseName(InputLine.substr(0, Record.NameLength), FileName);
  Steps_.CheckBreak();
  // A missing file takes the failure route that its code 53 would, without
  // the cost of throwing it for every such line.
  if (!ProbeOpen()) return NextAfterFailure(Failure(FailureCode::FileNotFound));
  Steps_.CheckBreak();
  With_.Screen.PrintText(FileName);
  With_.Screen.PrintLine(" Validated.");
  if (Record.Described(InputLine))
    Listing_->WriteListingEntry(InputLine);
  else
    Listing_->WriteNameLine(FileName);
  return Continuation::RecordLoopHead;
}

Continuation ConversionRun::ReaderPass(std::size_t NameLength) {
  UpperCaseName(InputLine.substr(0, NameLength), FileName);
  Steps_.CheckBreak();
  Steps_.LocationNumber.Set(Location::ProbeOpening);
  if (!With_.Files.ProbeSpelling(FileName, HostName_))
    return NextAfterFailure(Failure(FailureCode::FileNotFound));
  Steps_.LocationNumber.Set(Location::Listing);
  Steps_.CheckBreak();
  // A name with a drive or a directory is no file of the area's own folder,
  // where the readers look.
  if (std::any_of(FileName.begin(), FileName.end(),
                  [](char Byte) { return Byte == '\\' || Byte == ':'; }))
    HostName_ = FileName;
  return ListForReader(HostName_, InputLine.substr(NameLength));
}

Continuation ConversionRun::ListForReader(std::string_view Name, std::string_view Description) {
  const std::string_view Joined = JoinDescription(Description, FormText_);
  std::string_view Text = Joined;
  const ReaderRules& Rules = RulesOf(Reader_);
  if (LongNames_ && Rules.Cp437) Text = Transcoder_.InCp437(Joined);
  if (!ReaderTakesName(Reader_, Name) ||
      !ReaderKeepsText(Reader_, Form_, Name, Text, Listing_->RecordsWritten())) {
    Errors_->ReportUnreadable(Name, Rules.Title, FileName);
    return Continuation::RecordLoopHead;
  }
  if (Text.data() != Joined.data()) CharactersReplaced_ += Transcoder_.LastReplaced();
  With_.Screen.PrintText(Name);
  With_.Screen.PrintLine(" Validated.");
  Listing_->WriteFormEntry(Form_, Name, Text);
  FileName.clear();
  return Continuation::RecordLoopHead;
}

Continuation ConversionRun::ReportInvalidLine() {
  LocationScope Scope(Steps_.LocationNumber, Location::Listing);
  Errors_->ReportInvalidLine(InputLine, FileName);
  return Continuation::RecordLoopHead;
}

Continuation ConversionRun::LongNamePass() {
  LongNameRecord_.TakeApart(InputLine);
  switch (LongNameRecord_.What()) {
    case LongNameLine::Kind::Skipped: ++RecordsSkipped; return Continuation::RecordLoopHead;
    case LongNameLine::Kind::Invalid: return ReportInvalidLine();
    case LongNameLine::Kind::SpaceInName: {
      LocationScope Scope(Steps_.LocationNumber, Location::Listing);
      Errors_->ReportSpaceInName(LongNameRecord_.Name(), FileName);
      return Continuation::RecordLoopHead;
    }
    case LongNameLine::Kind::Named: break;
  }
  if (!ResolveLongName(LongNameRecord_.Name(), NameParts_)) return ReportInvalidLine();
  if (NameParts_.size() == 1 && IsReservedName(NameParts_.front())) {
    ++RecordsSkipped;
    return Continuation::RecordLoopHead;
  }
  Steps_.CheckBreak();
  Steps_.LocationNumber.Set(Location::ProbeOpening);
  // A missing file is reported by the failure route of one, under the name
  // as the list wrote it.
  FileName.assign(LongNameRecord_.Name());
  if (!With_.LongNames.FindFile(NameParts_, Spelling_))
    return NextAfterFailure(Failure(FailureCode::FileNotFound));
  Steps_.LocationNumber.Set(Location::Listing);
  Steps_.CheckBreak();
  SpeltLongName(LongNameRecord_.Name(), NameParts_, Spelling_, FileName);
  if (Reader_ != Reader::None) {
    // The readers look for a path's parts parted by '/', which every host takes.
    std::replace(FileName.begin(), FileName.end(), '\\', '/');
    HostName_ = FileName;
    return ListForReader(HostName_, LongNameRecord_.Description());
  }
  With_.Screen.PrintText(FileName);
  With_.Screen.PrintLine(" Validated.");
  Listing_->WriteLongNameEntry(FileName, LongNameRecord_.Description());
  FileName.clear();
  return Continuation::RecordLoopHead;
}

bool ConversionRun::ProbeOpen() {
  Steps_.LocationNumber.Set(Location::ProbeOpening);
  if (!With_.Files.ProbeIfPresent(FileName)) return false;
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
    ShowSummary(With_.Screen, Totals(), Clock_.Elapsed(Clock_.ReadClock()));
    Steps_.CheckBreak();
    // The run's outputs are on the disk, under their names, before the
    // minute's wait: whatever ends the run from here on, they stay.
    Files_.CompleteOutputs();
    ClosingCountdown(With_.Screen, With_.Keys, With_.Breaks, Clock_,
                     CommandTailAsRead(With_.Host.CommandTail()));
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
  if (With_.Screen.WrittenPage() != With_.Screen.ShownPage()) With_.Screen.SelectPages(0, 0);
  With_.Screen.PrintText("*Break*");
  if (!Handler_.CloseAllFilesOrReport()) return ExitCode::PlainFailureReport;
  if (!With_.Keys.Redirected() && !With_.Screen.Redirected()) {
    With_.Screen.PrintEmptyLine();
    With_.Screen.PrintText("Hit any key to return to system");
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
  With_.Screen.Finish();
  return Code;
}

}  // namespace quarnel
