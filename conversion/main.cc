// The program's entry: answers a question for help or the version, or wires
// the real platform services to one run.

#include <string>
#include <string_view>

#include "console/console.h"
#include "conversion/command_line_query.h"
#include "conversion/conversion_run.h"
#include "conversion/failure_codes.h"
#include "conversion/reader_switch.h"
#include "system/break_signal.h"
#include "system/last_resort.h"
#include "system/memory_reserve.h"
#include "system/real_process.h"
#include "system/real_services.h"
#include "system/standard_error.h"

namespace {

using namespace quarnel;

int RunInThisDirectory(int ArgumentCount, char** Arguments) {
  RealServices Real(ArgumentCount, Arguments);
  Console TextConsole(Real.Screen());
  ConversionRun Run(Real.Time(), Real.Keys(), Real.Sound(), Real.Files(), Real.Host(),
                    Real.Breaks(), TextConsole, Real.LongNames());
  const int Code = Run.Run();
  if (Run.CharactersReplaced() != 0)
    Real.Host().WriteStandardError(
        "quarnel: characters without a code in code page 437, listed as ?: " +
        std::to_string(Run.CharactersReplaced()) + "\n");
  return Code;
}

}  // namespace

int main(int ArgumentCount, char** Arguments) {
  // The report for memory that runs out before the run can report it itself
  // (setting up its buffers and services): formed before anything can fail.
  PrepareLastResort(PlainFailureReportLine(FailureCode::OutOfStringSpace, Location::StartUp).View(),
                    ExitCode::PlainFailureReport);
  const MemoryReserve Reserve(64 * 1024);
  int Code = 0;
  {
    const BreakSignalWatch Signals;
    try {
      // A question is answered before anything else: no screen, no file.
      const std::string Tail = RealProcess::CommandTailOf(ArgumentCount, Arguments);
      const std::string_view Answer = AnswerToQuery(Tail);
      if (!Answer.empty()) {
        WriteStandardOutputNow(Answer);
        return ExitCode::Success;
      }
      // A tail the program cannot follow changes nothing either.
      const ReaderRequest Asked = ReaderAskedFor(Tail);
      const std::string Complaint = Asked.Problem.empty() ? UsageErrorOf(Tail) : Asked.Problem;
      if (!Complaint.empty()) {
        WriteStandardError(Complaint);
        return ExitCode::UsageError;
      }
      Code = RunInThisDirectory(ArgumentCount, Arguments);
    } catch (...) {  // the run handles its own failures; only memory can run out before it can
      WriteLastResortReport();
      Code = ExitCode::PlainFailureReport;
    }
  }
  // A stop that came after the run last looked for one (during its last
  // writes and closes) ends the program all the same; from here on the
  // system's own handling ends it.
  if (const int Late = BreakSignalWatch::TakeStop(); Late != 0)
    Code = ExitCode::StoppedBySignal + Late;
  if (Code > ExitCode::StoppedBySignal && Code < ExitCode::PlainFailureReport &&
      Code != ExitCode::Interrupted)
    BreakSignalWatch::EndBy(Code - ExitCode::StoppedBySignal);
  return Code;
}
