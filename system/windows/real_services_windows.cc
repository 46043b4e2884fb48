// The real services on Windows: the console, or the transcript when
// standard output is redirected; the console's keyboard, or standard input's
// bytes when it is redirected.

#include "system/real_services.h"
#include "system/real_interrupts.h"

#include <windows.h>

#include <optional>

#include "system/real_clock.h"
#include "system/real_process.h"
#include "system/text/output_buffer.h"
#include "system/text/stream_keyboard.h"
#include "system/text/timed_speaker.h"
#include "system/text/transcript_display.h"
#include "system/windows/display_windows.h"
#include "system/windows/file_system_windows.h"
#include "system/windows/keyboard_windows.h"
#include "system/windows/long_name_lookup_windows.h"
#include "system/windows/tone_windows.h"

namespace quarnel {
namespace {

constexpr int StandardInput = 0;
constexpr int StandardOutput = 1;

std::unique_ptr<Keyboard> OpenKeyboard() {
  if (std::unique_ptr<ConsoleKeyboard> Console =
          ConsoleKeyboard::Open(GetStdHandle(STD_INPUT_HANDLE)))
    return Console;
  return std::make_unique<StreamKeyboard>(StandardInput);
}

class WindowsServices : public RealServices {
 public:
  WindowsServices(int ArgumentCount, char** Arguments)
      : StandardOutput_(StandardOutput),
        Console_(ConsoleDisplay::Open(GetStdHandle(STD_OUTPUT_HANDLE))),
        Transcript_(StandardOutput_),
        Keys_(OpenKeyboard()),
        Sound_(SounderFor(Console_ != nullptr)),
        Files_(".", Breaks_),
        Host_(ArgumentCount, Arguments, StandardOutput_) {}

  Display& Screen() override { return Console_ ? static_cast<Display&>(*Console_) : Transcript_; }
  Keyboard& Keys() override { return *Keys_; }
  Speaker& Sound() override { return Sound_; }
  Clock& Time() override { return Time_; }
  FileSystem& Files() override { return Files_; }
  Process& Host() override { return Host_; }
  Interrupts& Breaks() override { return Breaks_; }
  LongNameLookup& LongNames() override { return LongNames_; }

 private:
  // Silent, though timed, when standard output is redirected.
  TimedSpeaker::Sounder SounderFor(bool OnConsole) {
    if (!OnConsole) return {};
    Beeper_.emplace();
    return [this](int Hertz, double Seconds) { Beeper_->Sound(Hertz, Seconds); };
  }

  OutputBuffer StandardOutput_;
  const std::unique_ptr<ConsoleDisplay> Console_;
  TranscriptDisplay Transcript_;
  const std::unique_ptr<Keyboard> Keys_;
  std::optional<BeepSounder> Beeper_;
  TimedSpeaker Sound_;
  RealClock Time_;
  RealInterrupts Breaks_;
  WindowsFileSystem Files_;
  WindowsLongNameLookup LongNames_{".", GetOEMCP(), GetACP()};
  RealProcess Host_;
};

}  // namespace

std::unique_ptr<RealServices> OpenRealServices(int ArgumentCount, char** Arguments) {
  return std::make_unique<WindowsServices>(ArgumentCount, Arguments);
}

}  // namespace quarnel
