#ifndef QUARNEL_CONVERSION_CONVERSION_RUN_H
#define QUARNEL_CONVERSION_CONVERSION_RUN_H

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/banner.h"
#include "conversion/line_reader.h"
#include "conversion/location.h"
#include "conversion/run_clock.h"
#include "conversion/run_totals.h"
#include "conversion/services.h"
#include "system/failure.h"

namespace quarnel {

// Exit codes of the program.
namespace ExitCode {
inline constexpr int Success = 0;
inline constexpr int ConversionFailed = 1;  // the run ended through the failure screen
inline constexpr int PlainFailureReport = 255;
// Ctrl-C (Ctrl-Break) before the conversion was complete: what was written is
// only part of the listing. 128 + SIGINT, as a shell reports an interrupted
// program.
inline constexpr int Interrupted = 130;
// Plus the signal's number: the run was stopped by SIGTERM, SIGHUP or SIGQUIT.
inline constexpr int StoppedBySignal = 128;
}  // namespace ExitCode

// One run of the program: DESCRIPT.ION in, FILES.BBS and FILESBBS.ERR out.
// The state is shared by name between the routines, which act on it.
class ConversionRun {
 public:
  explicit ConversionRun(const Services& With);

  // The whole run, from the start-up to the end; gives the exit code.
  int Run();

  // --- The record loop and the probe.
  // Handles lines until none is left (WindUp), or until a failure raised
  // while a missing file was reported has ended the program.
  enum class Continuation { RecordLoopHead, WindUp, PlainReportGiven };
  Continuation RecordLoop();
  // False when no file of the name exists.
  bool ProbeOpen();
  // --- The listing writer.
  void WriteNameLine();
  void WriteTextLine();
  void WriteListingEntry();
  // --- The error list and the totals.
  void ReportNotFound();
  void CountError();
  void ReportInvalidLine();
  void Summary();

  std::string InputLine;
  std::string FileName;
  // The body of the next listing line: a part of InputLine.
  std::string_view PendingText;
  // Empty for the first line of a listing entry, 13 spaces for the others.
  std::string_view ContinuationIndent;
  RunTotals Totals;
  RunClock Clock;
  LocationTracker Location;

  // For tests that drive single routines: opens FILES.BBS and FILESBBS.ERR.
  void OpenOutputFilesForTest();
  void CloseAllFilesForTest() { CloseAllFiles(); }

 private:
  // Runs steps on the failure route: a failure they raise goes to the
  // failure handler, which says where the run goes on.
  template <typename Steps>
  Continuation Routed(Steps&& Do);
  void StartUp();
  void ConsoleSetUp();
  void Conversion();
  int WindUp();
  // One pass of the record loop: RecordLoopHead for the next line.
  Continuation RecordLoopPass();
  bool IsReservedName() const;
  void WriteLine(std::string_view Indent, std::string_view Body);

  Continuation FailureHandler(const Failure& Raised);
  void FailureScreen(FailureCode Code, int LocationNumber);
  void AwaitAnyKey();
  int PlainFailureReport(FailureCode Code, int LocationNumber);
  void WritePlainFailureReport(FailureCode Code, int LocationNumber);
  int Break();
  // What a break ends the run with: the conversion's own result once it is
  // known, else Interrupted.
  int BreakExitCode() const;
  int Stop(int Signal);
  // Ctrl-Break is looked for before every step.
  void CheckBreak();
  // Closes every open file, the three of the conversion in order. Raises the
  // first refusal once all have been tried.
  void CloseAllFiles();
  int EndProgram(int Code);

  Services With_;
  Banner Banner_;
  std::unique_ptr<InputFile> DescriptIon_;
  std::optional<LineReader> Reader_;
  std::unique_ptr<OutputFile> FilesBbs_;
  std::unique_ptr<OutputFile> FilesBbsErr_;
  bool FailureScreenShown_ = false;
  bool Finished_ = false;
};

}  // namespace quarnel

#endif
