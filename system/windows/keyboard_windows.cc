/*
 * Turns console input events into a queue of PC keys. Open accepts only a handle with a console
 * mode, which the constructor changes and the destructor puts back. PollKey, Exhausted and
 * AwaitKey fill Keys_ through TakeEvents, which does not wait; once Broken_ is set, it reads no
 * more events.
 */
#include "system/windows/keyboard_windows.h"

#include "system/wait.h"
#include "system/windows/break_event.h"
#include "system/windows/console_key.h"

namespace quarnel {

std::unique_ptr<ConsoleKeyboard> ConsoleKeyboard::Open(HANDLE Input) {
  DWORD Mode = 0;
  // GetConsoleMode fails for a file or pipe, so redirected input gives no keyboard.
  if (Input == nullptr || Input == INVALID_HANDLE_VALUE || !GetConsoleMode(Input, &Mode))
    return nullptr;
  return std::make_unique<ConsoleKeyboard>(OpenKey(), Input, Mode);
}

// Processed input makes Ctrl-C a control event; the extended flags without
// quick edit keep a mouse click from selecting and so pausing the output.
ConsoleKeyboard::ConsoleKeyboard(OpenKey /*Key*/, HANDLE Input, DWORD SavedMode)
    : Input_(Input), SavedMode_(SavedMode) {
  SetConsoleMode(Input_, ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS);
}

ConsoleKeyboard::~ConsoleKeyboard() { SetConsoleMode(Input_, SavedMode_); }

void ConsoleKeyboard::TakeEvents() {
  while (!Broken_) {
    DWORD Waiting = 0;
    if (!GetNumberOfConsoleInputEvents(Input_, &Waiting)) {
      Broken_ = true;
      return;
    }
    // ReadConsoleInputW would block on an empty queue, so it is called only when events are
    // waiting.
    if (Waiting == 0) return;
    INPUT_RECORD Events[32];
    DWORD Count = 0;
    if (!ReadConsoleInputW(Input_, Events, Waiting < 32 ? Waiting : 32, &Count)) {
      Broken_ = true;
      return;
    }
    for (DWORD I = 0; I < Count; ++I) {
      if (Events[I].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& Key = Events[I].Event.KeyEvent;
      const std::string Made = PcKeyOf(Key);
      if (Made.empty()) continue;
      // A held key may arrive as one event: a count of 3 queues it three times, and 0 counts as
      // one.
      for (WORD Repeat = 0; Repeat < (Key.wRepeatCount > 0 ? Key.wRepeatCount : 1); ++Repeat)
        Keys_.push_back(Made);
    }
  }
}

std::string ConsoleKeyboard::PollKey() {
  if (Keys_.empty()) TakeEvents();
  if (Keys_.empty()) return {};
  std::string Key = std::move(Keys_.front());
  Keys_.pop_front();
  return Key;
}

bool ConsoleKeyboard::Exhausted() {
  if (Keys_.empty()) TakeEvents();
  // Keys queued before the console failed are still handed out first.
  return Broken_ && Keys_.empty();
}

void ConsoleKeyboard::AwaitKey(double MaxSeconds) {
  TakeEvents();
  if (!Keys_.empty()) return;
  // Waiting on a failed handle could return at once and make the caller spin.
  if (Broken_) return Sleep(MaxSeconds);
  const HANDLE Break = BreakEvent();
  const HANDLE Watched[] = {Input_, Break};
  // Break stands last, so a count of 1 leaves it out when there is no event. Mouse or key-release
  // events also end the wait, so a return does not promise a key.
  WaitForMultipleObjects(Break ? 2 : 1, Watched, FALSE,
                         static_cast<DWORD>(PollMilliseconds(MaxSeconds)));
}

}  // namespace quarnel
