#ifndef QUARNEL_SYSTEM_BREAK_SIGNAL_H
#define QUARNEL_SYSTEM_BREAK_SIGNAL_H

// The signal watch, through which Ctrl-Break and the stop requests reach the run.

#include <atomic>

namespace quarnel {

// Watches for Ctrl-Break and the stop requests that cut the run short, from
// its construction to its end, when the platform's old handling comes back.
// It only notes them; the program looks for them before every step
// (Interrupts), so that it closes its files and gives the console back
// before it ends. How each platform delivers them is said beside its watch.
class BreakSignalWatch {
 public:
  BreakSignalWatch();
  ~BreakSignalWatch();
  BreakSignalWatch(const BreakSignalWatch&) = delete;
  BreakSignalWatch& operator=(const BreakSignalWatch&) = delete;

  // True once Ctrl-Break has come since the last call; takes it.
  static bool Take();
  // The stop request that has come, as a POSIX signal number, or 0; takes it.
  static int TakeStop();
  // How many Ctrl-Breaks and stop requests have come so far; each counts
  // once it can be taken, so that one load tells a look whether anything
  // came since it last found nothing (Interrupts).
  static const std::atomic<unsigned>& Arrivals();
  // Ends the process as the signal Signal ends it, after the program has
  // cleaned up, so that whoever started it sees how it ended.
  static void EndBy(int Signal);
};

}  // namespace quarnel

#endif
