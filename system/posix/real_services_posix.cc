// The real services on a POSIX host: a terminal through terminfo, or the
// transcript.

#include <unistd.h>

#include "system/posix/display_posix.h"
#include "system/posix/file_system_posix.h"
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
  if (!OnTerminal) return {};
  return [LinuxConsole](int Hertz, double Seconds) {
    SoundTone(STDOUT_FILENO, LinuxConsole, Hertz, Seconds);
  };
}

class PosixServices : public RealServices {
 public:
  PosixServices(int ArgumentCount, char** Arguments)
      : StandardOutput_(STDOUT_FILENO),
        Terminal_(TerminalDisplay::Open(STDOUT_FILENO)),
        Transcript_(StandardOutput_, !Terminal_ && IsNullDevice(STDOUT_FILENO)),
        Session_(STDIN_FILENO, Terminal_ ? STDOUT_FILENO : -1),
        Keys_(OpenKeyboard()),
        LinuxConsole_(Terminal_ && TerminalIsLinuxConsole()),
        Sound_(SounderFor(Terminal_ != nullptr, LinuxConsole_)),
        Files_(".", Breaks_),
        Host_(ArgumentCount, Arguments, StandardOutput_) {
    Files_.ShareRootListing(LongNames_);
  }
  ~PosixServices() override {
    if (Terminal_) RestoreDefaultBell(STDOUT_FILENO, LinuxConsole_);
  }

  Display& Screen() override { return Terminal_ ? static_cast<Display&>(*Terminal_) : Transcript_; }
  Keyboard& Keys() override { return *Keys_; }
  Speaker& Sound() override { return Sound_; }
  Clock& Time() override { return Time_; }
  FileSystem& Files() override { return Files_; }
  Process& Host() override { return Host_; }
  Interrupts& Breaks() override { return Breaks_; }
  LongNameLookup& LongNames() override { return LongNames_; }

 private:
  OutputBuffer StandardOutput_;
  const std::unique_ptr<TerminalDisplay> Terminal_;
  TranscriptDisplay Transcript_;
  const TerminalSession Session_;
  RealInterrupts Breaks_;
  const std::unique_ptr<Keyboard> Keys_;
  const bool LinuxConsole_;
  TimedSpeaker Sound_;
  RealClock Time_;
  RealFileSystem Files_;
  RealLongNameLookup LongNames_{"."};
  RealProcess Host_;
};

}  // namespace

std::unique_ptr<RealServices> OpenRealServices(int ArgumentCount, char** Arguments) {
  return std::make_unique<PosixServices>(ArgumentCount, Arguments);
}

}  // namespace quarnel
