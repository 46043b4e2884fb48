// The real services on Windows: the console, or the transcript when
// standard output is redirected; the console's keyboard, or standard input's
// bytes when it is redirected.

#include "system/real_services.h"
#include "system/real_interrupts.h"

#include <windows.h>

#include <optional>

#include "system/dos/dos_file_view.h"
#include "system/real_clock.h"
#include "system/real_process.h"
#include "system/text/output_buffer.h"
#include "system/text/stream_keyboard.h"
#include "system/text/timed_speaker.h"
#include "system/text/transcript_display.h"
#include "system/windows/display_windows.h"
#include "system/windows/file_host_windows.h"
#include "system/windows/keyboard_windows.h"
#include "system/windows/long_name_lookup_windows.h"
#include "system/windows/tone_windows.h"

namespace quarnel {
namespace {

constexpr int StandardInputDescriptor = 0;
constexpr int StandardOutputDescriptor = 1;

// Decided by standard input alone, so the keyboard can be a redirected stream while the screen is
// a console, or the other way round. Open gives null when the handle cannot serve as a console
// keyboard.
std::unique_ptr<Keyboard> OpenKeyboard() {
  if (std::unique_ptr<ConsoleKeyboard> Console =
          ConsoleKeyboard::Open(GetStdHandle(STD_INPUT_HANDLE)))
    return Console;
  return std::make_unique<StreamKeyboard>(StandardInputDescriptor);
}

}  // namespace

// Owns all the services. Members are built in the order of their declaration, and that order
// matters: StandardOutput comes before Transcript and Host, which write through it, Console before
// Sound, which depends on whether it opened, and Breaks before Files.
struct RealServices::Platform {
  Platform(int ArgumentCount, char** Arguments)
      : StandardOutput(StandardOutputDescriptor),
        Console(ConsoleDisplay::Open(GetStdHandle(STD_OUTPUT_HANDLE))),
        Transcript(StandardOutput),
        Keys(OpenKeyboard()),
        Sound(SounderFor(Console != nullptr)),
        Files(std::make_unique<WindowsFileHost>("."), Breaks),
        Host(ArgumentCount, Arguments, StandardOutput) {}
  // The sounder captures this, so the object must stay at its address; RealServices therefore
  // holds it by pointer.
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Silent, though timed, when standard output is redirected.
  TimedSpeaker::Sounder SounderFor(bool OnConsole) {
    if (!OnConsole) return {};
    Beeper.emplace();
    return [this](int Hertz, double Seconds) { Beeper->Sound(Hertz, Seconds); };
  }

  OutputBuffer StandardOutput;
  const std::unique_ptr<ConsoleDisplay> Console;
  TranscriptDisplay Transcript;
  const std::unique_ptr<Keyboard> Keys;
  // Must stand before Sound: SounderFor fills it while Sound is being initialised, and a later
  // place would have its own initialisation empty it again.
  std::optional<BeepSounder> Beeper;
  TimedSpeaker Sound;
  RealClock Time;
  RealInterrupts Breaks;
  DosFileView Files;
  WindowsLongNameLookup LongNames{".", GetOEMCP(), GetACP()};
  RealProcess Host;
};

RealServices::RealServices(int ArgumentCount, char** Arguments)
    : Platform_(std::make_unique<Platform>(ArgumentCount, Arguments)) {}
// Defined here, where Platform is complete, as the unique_ptr needs the full type to delete it.
RealServices::~RealServices() = default;

Display& RealServices::Screen() {
  // The transcript is always built but is shown only when no console opened.
  return Platform_->Console ? static_cast<Display&>(*Platform_->Console) : Platform_->Transcript;
}
Keyboard& RealServices::Keys() { return *Platform_->Keys; }
Speaker& RealServices::Sound() { return Platform_->Sound; }
Clock& RealServices::Time() { return Platform_->Time; }
FileSystem& RealServices::Files() { return Platform_->Files; }
Process& RealServices::Host() { return Platform_->Host; }
Interrupts& RealServices::Breaks() { return Platform_->Breaks; }
LongNameLookup& RealServices::LongNames() { return Platform_->LongNames; }

}  // namespace quarnel
