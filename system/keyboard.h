#ifndef QUARNEL_SYSTEM_KEYBOARD_H
#define QUARNEL_SYSTEM_KEYBOARD_H

// The keyboard service, which the countdown and the waits for a key poll.

#include <string>

namespace quarnel {

// The keyboard buffer.
class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // Takes the next waiting key without waiting: empty when none waits, one
  // character for a key with a code, or 0 and the scan code for one without.
  virtual std::string PollKey() = 0;
  // True once no key can ever come again (redirected input at its end).
  virtual bool Exhausted() = 0;
  // Sleeps until a key may be waiting or at most MaxSeconds have passed.
  virtual void AwaitKey(double MaxSeconds) = 0;
  // Whether keys come from a file or pipe rather than a terminal.
  virtual bool Redirected() const = 0;
};

}  // namespace quarnel

#endif
