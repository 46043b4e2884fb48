#ifndef QUARNEL_SYSTEM_BREAK_SIGNAL_H
#define QUARNEL_SYSTEM_BREAK_SIGNAL_H

namespace quarnel {

// Ctrl-Break on a Unix terminal is Ctrl-C: SIGINT. The handler only notes it;
// the program looks for it before every step. The old handler comes back
// when the watch ends.
class BreakSignalWatch {
 public:
  BreakSignalWatch();
  ~BreakSignalWatch();
  BreakSignalWatch(const BreakSignalWatch&) = delete;
  BreakSignalWatch& operator=(const BreakSignalWatch&) = delete;

  // True once SIGINT has come since the last call; takes it.
  static bool Take();
};

}  // namespace quarnel

#endif
