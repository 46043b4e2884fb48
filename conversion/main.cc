// The program's entry: wires the real platform services to one run.

#include <memory>

#include "console/console.h"
#include "conversion/conversion_run.h"
#include "system/break_signal.h"
#include "system/real_services.h"

namespace {

using namespace quarnel;

int RunInThisDirectory(int ArgumentCount, char** Arguments) {
  const std::unique_ptr<RealServices> Real = OpenRealServices(ArgumentCount, Arguments);
  Console TextConsole(Real->Screen());
  ConversionRun Run(
      Services{Real->Time(), Real->Keys(), Real->Sound(), Real->Files(), Real->Host(), TextConsole});
  return Run.Run();
}

}  // namespace

int main(int ArgumentCount, char** Arguments) {
  int Code = 0;
  {
    const BreakSignalWatch Signals;
    try {
      Code = RunInThisDirectory(ArgumentCount, Arguments);
    } catch (...) {  // the run handles its own failures; this is the last resort
      Code = ExitCode::PlainFailureReport;
    }
  }
  if (Code > ExitCode::StoppedBySignal && Code < ExitCode::PlainFailureReport)
    BreakSignalWatch::EndBy(Code - ExitCode::StoppedBySignal);
  return Code;
}
