#ifndef QUARNEL_SYSTEM_INTERRUPTS_H
#define QUARNEL_SYSTEM_INTERRUPTS_H

// Ctrl-Break and stop requests: the one service every step and every wait
// asks whether the run is to be cut short.

namespace quarnel {

// Thrown when Ctrl-Break (Signal 0) or a stop request (SIGTERM, SIGHUP,
// SIGQUIT, or the console's close, logoff and shutdown) has been seen: the
// run ends at once, without the summary. Not a failure: the failure handler
// never sees it.
struct BreakRequested {
  int Signal = 0;
};

class Interrupts {
 public:
  virtual ~Interrupts() = default;

  // True once Ctrl-Break has come since the last call; takes it.
  virtual bool TakeBreak() = 0;
  // The signal number of the stop request that has come, or 0; takes it.
  virtual int TakeStop() = 0;

  // Throws BreakRequested for a Ctrl-Break or stop request that has come,
  // taking it; Ctrl-Break first.
  void ThrowIfRequested() {
    if (TakeBreak()) throw BreakRequested{};
    if (const int Signal = TakeStop()) throw BreakRequested{Signal};
  }
};

}  // namespace quarnel

#endif
