// The program's entry: wires the real platform services to one run.

#include <unistd.h>

#include <exception>
#include <memory>

#include "console/console.h"
#include "conversion/command_line_query.h"
#include "conversion/conversion_run.h"
#include "conversion/failure_codes.h"
#include "system/break_signal.h"
#include "system/memory_reserve.h"
#include "system/output_buffer.h"
#include "system/real_clock.h"
#include "system/real_file_system.h"
#include "system/real_process.h"
#include "system/stream_keyboard.h"
#include "system/terminal_display.h"
#include "system/terminal_keyboard.h"
#include "system/terminal_session.h"
#include "system/terminal_tone.h"
#include "system/terminfo_keys.h"
#include "system/timed_speaker.h"
#include "system/transcript_display.h"

namespace {

using namespace quarnel;

// Keys come from the terminal when standard input is one the program may
// put into key mode, else standard input's bytes are the keys.
std::unique_ptr<Keyboard> OpenKeyboard() {
  if (TerminalSession::KeyMode())
    return std::make_unique<TerminalKeyboard>(STDIN_FILENO, TerminfoKeyBindings(STDIN_FILENO));
  return std::make_unique<StreamKeyboard>(STDIN_FILENO);
}

// The report for memory that ran out before the run could report it itself
// (setting up its buffers and services, at the start-up): formed before
// anything can fail, and written without asking for memory.
PlainReportLine OutOfMemoryAtStartUp;

void WriteOutOfMemoryReport() {
  const std::string_view Line = OutOfMemoryAtStartUp.View();
  std::size_t Done = 0;
  while (Done < Line.size()) {
    const ssize_t Written = ::write(STDOUT_FILENO, Line.data() + Done, Line.size() - Done);
    if (Written <= 0) return;
    Done += static_cast<std::size_t>(Written);
  }
}

// The last resort, should the runtime ever give up on an exception: the
// program still ends as itself, with the terminal given back.
[[noreturn]] void EndWithTheReport() {
  TerminalSession::RestoreNow();
  WriteOutOfMemoryReport();
  _exit(ExitCode::PlainFailureReport);
}

int RunInThisDirectory(int ArgumentCount, char** Arguments) {
  OutputBuffer StandardOutput(STDOUT_FILENO);
  const std::unique_ptr<TerminalDisplay> Terminal = TerminalDisplay::Open(STDOUT_FILENO);
  TranscriptDisplay Transcript(StandardOutput);
  Display& Screen = Terminal ? static_cast<Display&>(*Terminal) : Transcript;
  const TerminalSession Session(STDIN_FILENO);
  const std::unique_ptr<Keyboard> Keys = OpenKeyboard();
  const bool LinuxConsole = Terminal && TerminalIsLinuxConsole();
  TimedSpeaker Sound(Terminal ? TimedSpeaker::Sounder([LinuxConsole](int Hertz, double Seconds) {
    SoundTone(STDOUT_FILENO, LinuxConsole, Hertz, Seconds);
  })
                              : TimedSpeaker::Sounder());
  Console TextConsole(Screen);
  RealClock Time;
  RealFileSystem Files(".");
  RealProcess Host(ArgumentCount, Arguments, StandardOutput);
  ConversionRun Run(Services{Time, *Keys, Sound, Files, Host, TextConsole});
  const int Code = Run.Run();
  if (Terminal) RestoreDefaultBell(STDOUT_FILENO, LinuxConsole);
  return Code;
}

}  // namespace

int main(int ArgumentCount, char** Arguments) {
  OutOfMemoryAtStartUp = PlainFailureReportLine(FailureCode::OutOfStringSpace, Location::StartUp);
  std::set_terminate(EndWithTheReport);
  const MemoryReserve Reserve(64 * 1024);
  int Code = 0;
  {
    const BreakSignalWatch Signals;
    try {
      // A question is answered before anything else: no screen, no file.
      const std::string_view Answer = AnswerToQuery(RealProcess::TailOf(ArgumentCount, Arguments));
      if (!Answer.empty()) {
        OutputBuffer(STDOUT_FILENO).Write(Answer);
        return ExitCode::Success;
      }
      Code = RunInThisDirectory(ArgumentCount, Arguments);
    } catch (...) {  // the run handles its own failures; only memory can run out before it can
      WriteOutOfMemoryReport();
      Code = ExitCode::PlainFailureReport;
    }
  }
  if (Code > ExitCode::StoppedBySignal && Code < ExitCode::PlainFailureReport)
    BreakSignalWatch::EndBy(Code - ExitCode::StoppedBySignal);
  return Code;
}
