#ifndef QUARNEL_SYSTEM_POSIX_KEYBOARD_POSIX_H
#define QUARNEL_SYSTEM_POSIX_KEYBOARD_POSIX_H

// The keyboard service on a POSIX terminal, its bytes decoded into PC keys.

#include <chrono>
#include <string>
#include <vector>

#include "system/keyboard.h"
#include "system/text/key_decoder.h"

namespace quarnel {

// The keyboard of a terminal in key mode, which sends its keys byte by byte
// as they are pressed (Ctrl-C raises SIGINT, so it never comes as a byte).
// Bytes that may begin a longer key wait for the rest; when nothing follows
// within EscapePause they count as they stand (a lone ESC is the Escape
// key). In the background of the terminal nothing is read, since a read
// would stop the program. The descriptor stays the caller's; Extra holds
// the key strings of the terminal's description (see KeyDecoder).
class TerminalKeyboard : public Keyboard {
 public:
  static constexpr std::chrono::milliseconds EscapePause{50};

  explicit TerminalKeyboard(int Descriptor, std::vector<KeyBinding> Extra = {});

  std::string PollKey() override;
  // True once the terminal has hung up and every key that came before is
  // taken.
  bool Exhausted() override;
  // Sleeps in the system until input comes, the pause of pending bytes ends
  // or MaxSeconds pass; after a hang-up it just sleeps.
  void AwaitKey(double MaxSeconds) override;
  bool Redirected() const override { return false; }

 private:
  using Clock = std::chrono::steady_clock;

  // Reads whatever is waiting without blocking and decodes it; settles
  // pending bytes whose pause has passed.
  void TakeWaitingBytes();
  // False once nothing more is waiting or the terminal has hung up.
  bool ReadOnce();

  int Descriptor_;
  KeyDecoder Decoder_;
  Clock::time_point LastBytes_{};
  bool HungUp_ = false;
};

}  // namespace quarnel

#endif
