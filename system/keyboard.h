#ifndef QUARNEL_SYSTEM_KEYBOARD_H
#define QUARNEL_SYSTEM_KEYBOARD_H

#include <string>

namespace quarnel {

// Thrown when Ctrl-Break (Signal 0) or a stop signal has been seen: the run
// ends at once, without the summary. Not a failure: the failure handler
// never sees it.
struct BreakRequested {
  int Signal = 0;
};

// The keyboard buffer, and the watch for Ctrl-Break.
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
  // True when Ctrl-Break has been pressed and not yet taken; takes it.
  virtual bool TakeBreak() = 0;
  // Whether keys come from a file or pipe rather than a terminal.
  virtual bool Redirected() const = 0;
};

}  // namespace quarnel

#endif
