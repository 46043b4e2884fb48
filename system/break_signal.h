#ifndef QUARNEL_SYSTEM_BREAK_SIGNAL_H
#define QUARNEL_SYSTEM_BREAK_SIGNAL_H

namespace quarnel {

// The signals that cut the run short. Ctrl-Break on a Unix terminal is
// Ctrl-C, SIGINT; SIGTERM, SIGHUP and SIGQUIT ask the program to stop. The
// handlers only note them; the program looks for them before every step, so
// that it closes its files and gives the terminal back before it ends. The
// old handlers come back when the watch ends.
class BreakSignalWatch {
 public:
  BreakSignalWatch();
  ~BreakSignalWatch();
  BreakSignalWatch(const BreakSignalWatch&) = delete;
  BreakSignalWatch& operator=(const BreakSignalWatch&) = delete;

  // True once SIGINT has come since the last call; takes it.
  static bool Take();
  // The stop signal that has come, or 0; takes it.
  static int TakeStop();
  // Ends the process by Signal with its default action, after the program
  // has cleaned up, so that whoever started it sees how it ended.
  static void EndBy(int Signal);
};

}  // namespace quarnel

#endif
