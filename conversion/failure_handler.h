#ifndef QUARNEL_CONVERSION_FAILURE_HANDLER_H
#define QUARNEL_CONVERSION_FAILURE_HANDLER_H

// The failure handler: decides where the run goes on after a failure, shows
// the failure screen, and gives the plain failure report when a failure
// meets it busy or comes at the end. Each failure that ends the conversion
// is told on standard error too, with the place the run names for it.

#include <functional>
#include <utility>

#include "console/console.h"
#include "conversion/failure_codes.h"
#include "conversion/run_files.h"
#include "conversion/steps.h"
#include "system/failure.h"
#include "system/file_system.h"
#include "system/keyboard.h"
#include "system/process.h"
#include "system/speaker.h"

namespace quarnel {

// Where the run goes on.
enum class Continuation {
  RecordLoopHead,    // with the next line of DESCRIPT.ION
  WindUp,            // with the summary
  PlainReportGiven,  // nowhere: the program ends with exit code 255
};

class FailureHandler {
 public:
  // Area: the file system of the run's files, asked for the device of a
  // failure; Host: where the plain report goes.
  FailureHandler(Console& Screen, Keyboard& Keys, Speaker& Sound, const FileSystem& Area,
                 Process& Host, Steps& Run, RunFiles& Files)
      : Screen_(Screen),
        Keys_(Keys),
        Sound_(Sound),
        Area_(Area),
        Host_(Host),
        Steps_(Run),
        Files_(Files) {}

  // A missing file's failure has ReportNotFound write its entry and goes on
  // with the next line; any other shows the failure screen and goes on with
  // the wind-up. A failure while the handler is busy gives the plain report.
  Continuation Handle(const Failure& Raised, const std::function<void()>& ReportNotFound);
  bool FailureScreenShown() const { return FailureScreenShown_; }
  // Where the run is, for the line on standard error of a failure raised at
  // a location: asked only when one is told, and it must not ask for memory.
  void TellPlacesBy(std::function<FailurePlace(int LocationNumber)> PlaceAt) {
    PlaceAt_ = std::move(PlaceAt);
  }

  // Waits for any key, or until no key can come any more.
  void AwaitAnyKey();
  // Closes the files of the run; false when that failed and the plain
  // report was given.
  bool CloseAllFilesOrReport();
  // The plain report of a failure on standard output; the files are closed.
  // The screen is given back first, so that the report follows it.
  void PlainFailureReport(FailureCode Code, int LocationNumber);

 private:
  void FailureScreen(FailureCode Code, int LocationNumber);
  void WritePlainFailureReport(FailureCode Code, int LocationNumber);
  // The line on standard error, where notices go there.
  void TellOnStandardError(FailureCode Code, int LocationNumber);

  Console& Screen_;
  Keyboard& Keys_;
  Speaker& Sound_;
  const FileSystem& Area_;
  Process& Host_;
  Steps& Steps_;
  RunFiles& Files_;
  bool FailureScreenShown_ = false;
  std::function<FailurePlace(int)> PlaceAt_;
};

}  // namespace quarnel

#endif
