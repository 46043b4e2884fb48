// The real services on a POSIX host: a terminal through terminfo, or the
// transcript.

#include <unistd.h>

#include "system/dos/dos_file_view.h"
#include "system/posix/display_posix.h"
#include "system/posix/file_host_posix.h"
#include "system/posix/keyboard_posix.h"
#include "system/posix/long_name_lookup_posix.h"
#include "system/posix/null_device.h"
#include "system/posix/terminal_session.h"
#include "system/posix/terminfo_keys.h"
#include "system/posix/tone_posix.h"
#include "system/real_clock.h"
#include "system/real_interrupts.h"
#include "system/real_process.h"
#include "system/real_services.h"
#include "system/text/output_buffer.h"
#include "system/text/stream_keyboard.h"
#include "system/text/timed_speaker.h"
#include "system/text/transcript_display.h"

namespace quarnel {
namespace {

// Keys come from the terminal when standard input is one the program puts
// into key mode, else standard input's bytes are the keys.
std::unique_ptr<Keyboard> OpenKeyboard() {
  if (TerminalSession::KeysFromTerminal())
    return std::make_unique<TerminalKeyboard>(STDIN_FILENO, TerminfoKeyBindings(STDIN_FILENO));
  return std::make_unique<StreamKeyboard>(STDIN_FILENO);
}

TimedSpeaker::Sounder SounderFor(bool OnTerminal, bool LinuxConsole) {
  // An empty sounder when output is no terminal; otherwise the flag is captured by value, so the
  // sounder refers to no member.
  if (!OnTerminal) return {};
  return [LinuxConsole](int Hertz, double Seconds) {
    SoundTone(STDOUT_FILENO, LinuxConsole, Hertz, Seconds);
  };
}

}  // namespace

struct RealServices::Platform {
  Platform(int ArgumentCount, char** Arguments)
      : StandardOutput(STDOUT_FILENO),
        Terminal(TerminalDisplay::Open(STDOUT_FILENO)),
        Transcript(StandardOutput, !Terminal && IsNullDevice(STDOUT_FILENO)),
        Session(STDIN_FILENO, Terminal ? STDOUT_FILENO : -1),
        Keys(OpenKeyboard()),
        LinuxConsole(Terminal && TerminalIsLinuxConsole()),
        Sound(SounderFor(Terminal != nullptr, LinuxConsole)),
        Files(std::make_unique<PosixFileHost>(".", BeneathOpener::Method::Kernel, &LongNames),
              Breaks),
        Host(ArgumentCount, Arguments, StandardOutput) {}
  ~Platform() {
    if (Terminal) RestoreDefaultBell(STDOUT_FILENO, LinuxConsole);
  }
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  OutputBuffer StandardOutput;
  const std::unique_ptr<TerminalDisplay> Terminal;
  TranscriptDisplay Transcript;
  const TerminalSession Session;
  RealInterrupts Breaks;
  const std::unique_ptr<Keyboard> Keys;
  const bool LinuxConsole;
  TimedSpeaker Sound;
  RealClock Time;
  // The files open the area before the lookup does, so that a run short of
  // handles fails on its files. The host keeps the lookup's address, to
  // hand it the area's listing once the run opens its list.
  DosFileView Files;
  RealLongNameLookup LongNames{"."};
  RealProcess Host;
};

RealServices::RealServices(int ArgumentCount, char** Arguments)
    : Platform_(std::make_unique<Platform>(ArgumentCount, Arguments)) {}
RealServices::~RealServices() = default;

Display& RealServices::Screen() {
  return Platform_->Terminal ? static_cast<Display&>(*Platform_->Terminal) : Platform_->Transcript;
}
Keyboard& RealServices::Keys() { return *Platform_->Keys; }
Speaker& RealServices::Sound() { return Platform_->Sound; }
Clock& RealServices::Time() { return Platform_->Time; }
FileSystem& RealServices::Files() { return Platform_->Files; }
Process& RealServices::Host() { return Platform_->Host; }
Interrupts& RealServices::Breaks() { return Platform_->Breaks; }
LongNameLookup& RealServices::LongNames() { return Platform_->LongNames; }

}  // namespace quarnel
