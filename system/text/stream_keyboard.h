#ifndef QUARNEL_SYSTEM_TEXT_STREAM_KEYBOARD_H
#define QUARNEL_SYSTEM_TEXT_STREAM_KEYBOARD_H

// The stream keyboard: redirected standard input read as keys.

#include <deque>
#include <string>

#include "system/keyboard.h"

namespace quarnel {

// The keyboard when standard input is not a terminal: its bytes are the
// keys, an LF counting as Return. Never blocks; at the end of the input no
// key can come any more.
class StreamKeyboard : public Keyboard {
 public:
  explicit StreamKeyboard(int Descriptor) : Descriptor_(Descriptor) {}

  std::string PollKey() override;
  bool Exhausted() override;
  void AwaitKey(double MaxSeconds) override;
  bool Redirected() const override { return true; }

 private:
  // Reads whatever is waiting, without blocking (per platform).
  void TakeWaitingBytes();
  // Waits at most MaxSeconds for a byte to read, or for the end of the
  // input (per platform).
  void AwaitBytes(double MaxSeconds);

  int Descriptor_;
  std::deque<char> Waiting_;
  bool Ended_ = false;
};

}  // namespace quarnel

#endif
