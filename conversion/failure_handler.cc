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
  const DeviceDetails Device = With_.Files.LastDeviceError();
  Console& Screen = With_.Screen;
  FailureScreenShown_ = true;
  Screen.SelectPages(0, 0);
  Screen.PrintEmptyLine();
  Screen.Refresh();
  With_.Sound.Tone(800, 4);
  With_.Sound.Tone(400, 2);
  With_.Sound.Tone(800, 8);
  Screen.SetColour(14);
  Screen.PrintText(" \xEC Internal Error");
  Screen.PrintText(NumericPrintForm(static_cast<float>(Code)));
  Screen.PrintText("  Line");
  Screen.PrintText(NumericPrintForm(static_cast<float>(LocationNumber)));
  Screen.PrintText("  Dev");
  Screen.PrintText(NumericPrintForm(static_cast<float>(Device.Code)));
  Screen.PrintText(" ");
  Screen.PrintText(Device.Name);
  Screen.PrintText(" <Return>");
  AwaitAnyKey();
}

// Any key ends the wait; so does redirected input at its end, since no key
// can come any more.
void FailureHandler::AwaitAnyKey() {
  for (;;) {
    Steps_.CheckBreak();
    if (!With_.Keys.PollKey().empty() || With_.Keys.Exhausted()) return;
    With_.Screen.Refresh();
    With_.Keys.AwaitKey(PollInterval);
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
  With_.Screen.Finish();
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
  With_.Host.WriteStandardOutput(PlainFailureReportLine(Code, LocationNumber).View());
}

void FailureHandler::TellOnStandardError(FailureCode Code, int LocationNumber) {
  const FailurePlace Place = PlaceAt_ ? PlaceAt_(LocationNumber) : FailurePlace{};
  GiveNotice(With_.Screen, With_.Host, FailureNotice(Code, LocationNumber, Place).View());
}

}  // namespace quarnel
