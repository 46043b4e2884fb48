#ifndef QUARNEL_SYSTEM_WINDOWS_KEYBOARD_WINDOWS_H
#define QUARNEL_SYSTEM_WINDOWS_KEYBOARD_WINDOWS_H

// The keyboard service in a Windows console.

#include <windows.h>

#include <deque>
#include <memory>
#include <string>

#include "system/keyboard.h"

namespace quarnel {

// The keyboard of a Windows console: key events from its input buffer
// (ReadConsoleInputW, never waiting), each the PC form of the key
// (PcKeyOf), a held key counting as often as it repeats. Ctrl-C and
// Ctrl-Break reach the program as Ctrl-Break (BreakSignalWatch), not as
// keys. While it is open the input buffer gives key events only and no
// mouse selection (which would hold the program's output); the mode comes
// back at the end.
class ConsoleKeyboard : public Keyboard {
 public:
  // The keyboard of Input, or null when it is not a console input buffer.
  static std::unique_ptr<ConsoleKeyboard> Open(HANDLE Input);
  // Only Open makes one (through std::make_unique), after its checks.
  class OpenKey {
    friend class ConsoleKeyboard;
    OpenKey() = default;
  };
  ConsoleKeyboard(OpenKey, HANDLE Input, DWORD SavedMode);
  ~ConsoleKeyboard() override;
  ConsoleKeyboard(const ConsoleKeyboard&) = delete;
  ConsoleKeyboard& operator=(const ConsoleKeyboard&) = delete;

  std::string PollKey() override;
  // Only when the console's input cannot be read any more.
  bool Exhausted() override;
  // Ends early for any input event and for Ctrl-Break.
  void AwaitKey(double MaxSeconds) override;
  bool Redirected() const override { return false; }

 private:
  // Takes every waiting event from the input buffer, keeping the keys.
  void TakeEvents();

  HANDLE Input_;
  DWORD SavedMode_;
  std::deque<std::string> Keys_;
  bool Broken_ = false;
};

}  // namespace quarnel

#endif
