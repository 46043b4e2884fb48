#ifndef QUARNEL_SYSTEM_POSIX_TERMINAL_SESSION_H
#define QUARNEL_SYSTEM_POSIX_TERMINAL_SESSION_H

// The terminal session: the terminal's modes and signals for a run, given back however it ends.

#include <pthread.h>
#include <signal.h>

#include <string_view>

namespace quarnel {

// While it lives, SIGTTOU is held back in the calling thread, so that a
// program gone to the background is not stopped when it sets the terminal's
// modes or writes to it (a terminal set to tostop). Async-signal-safe.
class TtouHeldBack {
 public:
  TtouHeldBack() {
    sigset_t Ttou;
    sigemptyset(&Ttou);
    sigaddset(&Ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &Ttou, &Before_);
  }
  ~TtouHeldBack() { pthread_sigmask(SIG_SETMASK, &Before_, nullptr); }
  TtouHeldBack(const TtouHeldBack&) = delete;
  TtouHeldBack& operator=(const TtouHeldBack&) = delete;

 private:
  sigset_t Before_;
};

// Holds the terminal's state for the length of a run and gives it back
// however the run ends. It changes nothing unless the program draws on a
// terminal (DrawingFd is one). Then the input terminal, when it is one, takes
// keys one by one (no line editing, echo or flow control, reads that never
// wait; Ctrl-C still raises SIGINT), and a separate drawing terminal does
// not echo. The modes hold only in the terminal's foreground: a program in
// the background leaves them to the shell and takes them back when it comes
// forward, without being stopped for it.
//
// Its handlers note a resize (SIGWINCH), give the terminal back before a
// crash takes the course it had before and before Ctrl-Z stops the process,
// and on a continue bring the modes back and note a resize, so that the page
// is drawn again; the stop signals are the signal watch's. The destructor
// throws away what was typed and not read, gives the terminal back and puts
// back the signal actions it found. One session acts at a time: one made
// while another lives does nothing.
class TerminalSession {
 public:
  TerminalSession(int InputFd, int DrawingFd);
  // Keys and drawing on the same terminal.
  explicit TerminalSession(int InputFd) : TerminalSession(InputFd, InputFd) {}
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Whether the input terminal is in key mode now.
  static bool KeyMode();
  // Whether keys come from the input terminal in key mode, now or once the
  // program is in the foreground.
  static bool KeysFromTerminal();

  // Whether the process is in the foreground of the terminal on Fd, or Fd
  // is no controlling terminal. A program in the background neither draws
  // nor reads keys there. Async-signal-safe.
  static bool InForeground(int Fd);

  // Puts the modes in force if the program has come to the foreground
  // without being continued (a shell's fg of a job that was running in the
  // background sends no SIGCONT). Cheap while they are in force.
  static void Reclaim();

  // True once the terminal's size has changed since the last call; takes it.
  static bool TakeResize();

  // Bytes written to Fd whenever the terminal is given back: Looks give it
  // its plain attributes and its cursor back, Place puts the cursor below
  // the frame. From the background only the Looks are sent, the screen
  // being the shell's. The display arms them when it first changes the
  // terminal's looks, and disarms them once it has given them back itself.
  // At most 255 bytes are kept.
  static void ArmReset(int Fd, std::string_view Looks, std::string_view Place = {});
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
