// The program's entry: wires the real platform services to one run.

#include <unistd.h>

#include "console/console.h"
#include "conversion/conversion_run.h"
#include "system/break_signal.h"
#include "system/output_buffer.h"
#include "system/real_clock.h"
#include "system/real_file_system.h"
#include "system/real_process.h"
#include "system/stream_keyboard.h"
#include "system/timed_speaker.h"
#include "system/transcript_display.h"

namespace {

int RunInThisDirectory(int ArgumentCount, char** Arguments) {
  using namespace quarnel;
  OutputBuffer StandardOutput(STDOUT_FILENO);
  TranscriptDisplay Screen(StandardOutput);
  Console TextConsole(Screen);
  RealClock Time;
  StreamKeyboard Keys(STDIN_FILENO);
  TimedSpeaker Sound;
  RealFileSystem Files(".");
  RealProcess Host(ArgumentCount, Arguments, StandardOutput);
  ConversionRun Run(Services{Time, Keys, Sound, Files, Host, TextConsole});
  return Run.Run();
}

}  // namespace

int main(int ArgumentCount, char** Arguments) {
  using namespace quarnel;
  int Code = 0;
  {
    BreakSignalWatch Signals;
    Code = RunInThisDirectory(ArgumentCount, Arguments);
  }
  if (Code > ExitCode::StoppedBySignal && Code < ExitCode::PlainFailureReport)
    BreakSignalWatch::EndBy(Code - ExitCode::StoppedBySignal);
  return Code;
}
