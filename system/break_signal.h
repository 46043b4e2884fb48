#ifndef QUARNEL_SYSTEM_BREAK_SIGNAL_H
#define QUARNEL_SYSTEM_BREAK_SIGNAL_H

// The signal watch, through which Ctrl-Break and the stop requests reach the run.

namespace quarnel {

// The signals that cut the run short. Ctrl-Break on a Unix terminal is
// Ctrl-C, SIGINT; SIGTERM, SIGHUP, SIGQUIT and SIGXCPU (a soft CPU limit)
// ask the program to stop, and SIGXFSZ is ignored, so that a file size limit
// is a write refused with EFBIG. The
// handlers only note them; the program looks for them before every step, so
// that it closes its files and gives the terminal back before it ends. The
// handlers do not restart an interrupted call, and from a stop request on a
// short interval timer interrupts every blocking call again and again, so
// that a write to a full pipe or a read that waits cannot hold the program:
// whoever retries after EINTR looks at Stopping() first. The old handlers
// come back, and the timer stops, when the watch ends.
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
  // True from the first stop signal on; taking it does not clear this.
  static bool Stopping();
  // Ends the process by Signal with its default action, after the program
  // has cleaned up, so that whoever started it sees how it ended.
  static void EndBy(int Signal);
};

}  // namespace quarnel

#endif
