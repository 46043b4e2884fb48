#ifndef QUARNEL_SYSTEM_TERMINAL_SESSION_H
#define QUARNEL_SYSTEM_TERMINAL_SESSION_H

#include <string_view>

namespace quarnel {

// Holds the terminal's state for the length of a run and gives it back
// however the run ends.
//
// While a session lives:
// - the input terminal (when InputFd is one and the program runs in its
//   foreground) takes keys one by one: no line editing, no echo, no flow
//   control, reads that never wait (VMIN 0, VTIME 0). Ctrl-C still raises
//   SIGINT; the stop signals are watched elsewhere and get no handler here.
// - SIGWINCH only notes that the terminal's size changed (TakeResize).
// - A crash (SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL) first gives the
//   terminal back (its modes, and the armed reset bytes), then goes on with
//   the action the signal had before the session, normally the default one.
// - Ctrl-Z (SIGTSTP, unless it was ignored) gives the terminal back before
//   the process stops; on continuing the key mode returns and a resize is
//   noted, so that the display draws its whole page again.
// The destructor gives the terminal back and puts back the signal actions
// it found. Only one session acts at a time: one made while another lives
// does nothing.
class TerminalSession {
 public:
  explicit TerminalSession(int InputFd);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Whether this session is the one acting.
  bool Active() const { return Owner_; }
  // Whether the input terminal was put into key mode.
  static bool KeyMode();

  // True once the terminal's size has changed since the last call; takes it.
  static bool TakeResize();

  // Bytes that give the terminal its plain attributes and its cursor back,
  // written to Fd whenever the terminal is given back. The display arms them
  // when it first changes the terminal's looks, and disarms them once it has
  // given them back itself. At most 255 bytes are kept.
  static void ArmReset(int Fd, std::string_view Bytes);
  static void DisarmReset();

  // Gives the terminal back now: the input terminal's modes as found, and
  // the armed reset bytes (then disarmed). Async-signal-safe; for the paths
  // that end the program without leaving the session's scope.
  static void RestoreNow();

 private:
  bool Owner_ = false;
};

}  // namespace quarnel

#endif
