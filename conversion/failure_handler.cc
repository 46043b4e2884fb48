#include "conversion/failure_handler.h"

#include <new>

#include "console/numeric_print_form.h"
#include "conversion/failure_codes.h"
#include "conversion/standard_error_notices.h"
#include "system/wait.h"

namespace quarnel {
namespace {

bool IsMissingFile(FailureCode Code, int LocationNumber) {
  return LocationNumber == Location::ProbeOpening &&
         (Code == FailureCode::PathFileAccessError || Code == FailureCode::FileNotFound);
}

}  // namespace

// The handler is busy for the whole of its try block: a failure raised there
// is not handled again but ends the program with the plain failure report.
Continuation FailureHandler::Handle(const Failure& Raised,
                                    const std::function<void()>& ReportNotFound) {
  LocationTracker& Tracker = Steps_.LocationNumber;
  const FailureCode Code = Raised.Code();
  const int RaisedAt = Tracker.Current();
  Tracker.Set(Location::Handler);
  try {
    if (IsMissingFile(Code, RaisedAt)) {
      LocationScope Scope(Tracker, Location::Listing);
      ReportNotFound();
      return Continuation::RecordLoopHead;
    }
    TellOnStandardError(Code, RaisedAt);
    Tracker.Set(Location::FailureScreen);
    FailureScreen(Code, RaisedAt);
  } catch (const Failure& InHandler) {
    PlainFailureReport(InHandler.Code(), Tracker.Current());
    return Continuation::PlainReportGiven;
  } catch (const std::bad_alloc&) {
    PlainFailureReport(FailureCode::OutOfStringSpace, Tracker.Current());
    return Continuation::PlainReportGiven;
  }
  return Continuation::WindUp;
}

void FailureHandler::FailureScreen(FailureCode Code, int LocationNumber) {
  const DeviceDetails Device = Area_.LastDeviceError();
  FailureScreenShown_ = true;
  Screen_.SelectPages(0, 0);
  Screen_.PrintEmptyLine();
  Screen_.Refresh();
  Sound_.Tone(800, 4);
  Sound_.Tone(400, 2);
  Sound_.Tone(800, 8);
  Screen_.SetColour(14);
  Screen_.PrintText(" \xEC Internal Error");
  Screen_.PrintText(NumericPrintForm(static_cast<float>(Code)));
  Screen_.PrintText("  Line");
  Screen_.PrintText(NumericPrintForm(static_cast<float>(LocationNumber)));
  Screen_.PrintText("  Dev");
  Screen_.PrintText(NumericPrintForm(static_cast<float>(Device.Code)));
  Screen_.PrintText(" ");
  Screen_.PrintText(Device.Name);
  Screen_.PrintText(" <Return>");
  AwaitAnyKey();
}

// Any key ends the wait; so does redirected input at its end, since no key
// can come any more.
void FailureHandler::AwaitAnyKey() {
  for (;;) {
    Steps_.CheckBreak();
    if (!Keys_.PollKey().empty() || Keys_.Exhausted()) return;
    Screen_.Refresh();
    Keys_.AwaitKey(PollInterval);
  }
}

bool FailureHandler::CloseAllFilesOrReport() {
  try {
    Files_.CloseAllFiles();
    return true;
  } catch (const Failure& Raised) {
    PlainFailureReport(Raised.Code(), Steps_.LocationNumber.Current());
    return false;
  }
}

void FailureHandler::PlainFailureReport(FailureCode Code, int LocationNumber) {
  Screen_.Finish();
  WritePlainFailureReport(Code, LocationNumber);
  TellOnStandardError(Code, LocationNumber);
  Files_.RunFailed();
  try {
    Files_.CloseAllFiles();
  } catch (const Failure& WhileClosing) {
    WritePlainFailureReport(WhileClosing.Code(), Location::WindUp);
  }
}

// The address names the failing step by its location number and code. No
// memory is asked for: the report must come out when memory has run out.
void FailureHandler::WritePlainFailureReport(FailureCode Code, int LocationNumber) {
  Host_.WriteStandardOutput(PlainFailureReportLine(Code, LocationNumber).View());
}

void FailureHandler::TellOnStandardError(FailureCode Code, int LocationNumber) {
  const FailurePlace Place = PlaceAt_ ? PlaceAt_(LocationNumber) : FailurePlace{};
  GiveNotice(Screen_, Host_, FailureNotice(Code, LocationNumber, Place).View());
}

}  // namespace quarnel
