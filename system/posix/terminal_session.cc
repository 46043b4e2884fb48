#include "system/posix/terminal_session.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

#include "system/posix/write_all.h"

namespace quarnel {
namespace {

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL};
constexpr int FatalCount = static_cast<int>(sizeof FatalSignals / sizeof FatalSignals[0]);
constexpr std::size_t ResetCapacity = 255;

// A terminal whose modes the session changes while it runs: the modes
// found and the modes it wants.
struct HeldModes {
  int Fd = -1;  // -1: none held
  termios Found{};
  termios Wanted{};
};

// What the acting session found and set up. Written only while its signal
// handlers are not installed; the handlers only read it.
struct SessionState {
  bool Active = false;
  HeldModes Input;    // key mode
  HeldModes Drawing;  // no echo, where the drawing terminal is not the input
  struct sigaction PreviousFatal[FatalCount] {};
  struct sigaction PreviousResize {};
  struct sigaction PreviousSuspend {};
  struct sigaction PreviousContinue {};
  struct sigaction OwnSuspend {};
  bool SuspendWatched = false;
};
SessionState State;

volatile std::sig_atomic_t ResizeSeen = 0;
// Whether the input terminal is in key mode now, and the drawing terminal
// without echo.
volatile std::sig_atomic_t InKeyMode = 0;
volatile std::sig_atomic_t InQuietMode = 0;
// Whether the modes wait for the program to come to the foreground: the
// shell has had the terminal, and what the flags above say may no longer
// hold.
volatile std::sig_atomic_t ModesOwed = 0;

char ResetBytes[ResetCapacity];
volatile std::sig_atomic_t ResetSize = 0;
// How many of them (the looks, not the cursor's place) are sent from the
// background too.
volatile std::sig_atomic_t ResetLooksSize = 0;
volatile std::sig_atomic_t ResetFd = -1;

// Async-signal-safe. WriteAll with SIGTTOU held back, so that a terminal
// set to stop background writers (tostop) does not stop the program's end.
void WriteUnstopped(int Fd, const char* Bytes, std::size_t Size) {
  const TtouHeldBack Held;
  WriteAll(Fd, std::string_view(Bytes, Size));
}

// Async-signal-safe. Whether the process may use the terminal on Fd: a
// process outside its foreground group would be stopped (SIGTTOU) or would
// draw over whatever the shell shows. A descriptor that is not the
// controlling terminal has no foreground group and counts as ours.
bool InForeground(int Fd) {
  const pid_t Foreground = ::tcgetpgrp(Fd);
  return Foreground <= 0 || Foreground == ::getpgrp();
}

// Async-signal-safe. Sets modes with SIGTTOU blocked, so that a process that
// has gone to the background in the meantime is not stopped by it.
bool SetModes(int Fd, const termios& Modes) {
  const TtouHeldBack Held;
  return ::tcsetattr(Fd, TCSANOW, &Modes) == 0;
}

// Async-signal-safe. Throws away what was typed and not read, unless the
// typing is the shell's now.
void DiscardTyped(int Fd) {
  if (Fd < 0 || !InForeground(Fd)) return;
  const TtouHeldBack Held;
  ::tcflush(Fd, TCIFLUSH);
}

// Async-signal-safe. Puts the session's modes in force, in the foreground
// only: a background process leaves the terminal to the shell until it is
// brought back (SIGCONT).
void TakeTerminal() {
  ModesOwed = 0;
  for (HeldModes* Held : {&State.Input, &State.Drawing}) {
    if (Held->Fd < 0) continue;
    if (!InForeground(Held->Fd)) {
      // The shell's modes are in force there now (a SIGSTOP gave it the
      // terminal without a word), so they are not the program's to give back.
      (Held == &State.Input ? InKeyMode : InQuietMode) = 0;
      ModesOwed = 1;
    } else if (SetModes(Held->Fd, Held->Wanted)) {
      (Held == &State.Input ? InKeyMode : InQuietMode) = 1;
    }
  }
}

// Async-signal-safe. Ending: the run is over, so what was typed into the
// drawing terminal and not read is thrown away, and the reset bytes have
// done their work for good.
void GiveBack(bool Ending) {
  if (Ending) {
    DiscardTyped(State.Drawing.Fd >= 0 ? State.Drawing.Fd : State.Input.Fd);
  }
  if (InKeyMode) {
    SetModes(State.Input.Fd, State.Input.Found);
    InKeyMode = 0;
  }
  if (InQuietMode) {
    SetModes(State.Drawing.Fd, State.Drawing.Found);
    InQuietMode = 0;
  }
  const int Size = InForeground(ResetFd) ? ResetSize : ResetLooksSize;
  if (ResetSize > 0 && Size > 0)
    WriteUnstopped(ResetFd, ResetBytes, static_cast<std::size_t>(Size));
  if (Ending) ResetSize = 0;
}

extern "C" void NoteResize(int) { ResizeSeen = 1; }

// Continued, by the shell's fg or bg or by a SIGCONT from outside: in the
// foreground the modes come back and the display draws its whole page
// again, since the screen is not as it left it.
extern "C" void TakeTerminalBack(int) {
  const int SavedErrno = errno;
  TakeTerminal();
  ResizeSeen = 1;
  errno = SavedErrno;
}

extern "C" void GiveBackAndCrash(int Signal, siginfo_t* Info, void*) {
  GiveBack(true);
  for (int I = 0; I < FatalCount; ++I) {
    if (FatalSignals[I] == Signal) ::sigaction(Signal, &State.PreviousFatal[I], nullptr);
  }
  // A signal that was sent (kill, raise, abort) must be sent again; a fault
  // comes back by itself when the faulting instruction runs again.
  if (Info == nullptr || Info->si_code <= 0) ::raise(Signal);
}

extern "C" void GiveBackAndStop(int) {
  const int SavedErrno = errno;
  GiveBack(false);
  struct sigaction Default {};
  Default.sa_handler = SIG_DFL;
  sigemptyset(&Default.sa_mask);
  ::sigaction(SIGTSTP, &Default, nullptr);
  sigset_t Suspend;
  sigemptyset(&Suspend);
  sigaddset(&Suspend, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &Suspend, nullptr);
  ::raise(SIGTSTP);
  // Continued; SIGCONT has brought the modes back if the process is in the
  // foreground.
  ::sigaction(SIGTSTP, &State.OwnSuspend, nullptr);
  ResizeSeen = 1;
  errno = SavedErrno;
}

void InstallHandlers() {
  struct sigaction Fatal {};
  Fatal.sa_sigaction = GiveBackAndCrash;
  Fatal.sa_flags = SA_SIGINFO;
  sigemptyset(&Fatal.sa_mask);
  for (int I = 0; I < FatalCount; ++I)
    ::sigaction(FatalSignals[I], &Fatal, &State.PreviousFatal[I]);

  struct sigaction Resize {};
  Resize.sa_handler = NoteResize;
  Resize.sa_flags = SA_RESTART;
  sigemptyset(&Resize.sa_mask);
  ::sigaction(SIGWINCH, &Resize, &State.PreviousResize);

  struct sigaction Continue {};
  Continue.sa_handler = TakeTerminalBack;
  Continue.sa_flags = SA_RESTART;
  sigemptyset(&Continue.sa_mask);
  ::sigaction(SIGCONT, &Continue, &State.PreviousContinue);

  // A shell without job control starts the program with SIGTSTP ignored;
  // it stays so.
  ::sigaction(SIGTSTP, nullptr, &State.PreviousSuspend);
  if (State.PreviousSuspend.sa_handler != SIG_IGN) {
    State.OwnSuspend.sa_handler = GiveBackAndStop;
    State.OwnSuspend.sa_flags = SA_RESTART;
    sigemptyset(&State.OwnSuspend.sa_mask);
    ::sigaction(SIGTSTP, &State.OwnSuspend, nullptr);
    State.SuspendWatched = true;
  }
}

void RemoveHandlers() {
  for (int I = 0; I < FatalCount; ++I)
    ::sigaction(FatalSignals[I], &State.PreviousFatal[I], nullptr);
  ::sigaction(SIGWINCH, &State.PreviousResize, nullptr);
  ::sigaction(SIGCONT, &State.PreviousContinue, nullptr);
  if (State.SuspendWatched) ::sigaction(SIGTSTP, &State.PreviousSuspend, nullptr);
}

// No line editing, no echo, no flow control, reads that never wait; Ctrl-C
// still signals.
termios KeyModeOf(termios Modes) {
  Modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  Modes.c_lflag |= static_cast<tcflag_t>(ISIG);
  Modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
  Modes.c_cc[VMIN] = 0;
  Modes.c_cc[VTIME] = 0;
  return Modes;
}

// The drawing terminal echoes nothing, so that keys typed into it while
// keys come from elsewhere do not land in the frame.
termios QuietModeOf(termios Modes) {
  Modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  return Modes;
}

// Notes the terminal's modes; the modes of a terminal read in the
// background are as good as any.
void Hold(HeldModes& Held, int Fd, termios (*Change)(termios)) {
  if (!::isatty(Fd) || ::tcgetattr(Fd, &Held.Found) != 0) return;
  Held.Wanted = Change(Held.Found);
  Held.Fd = Fd;
}

bool SameTerminal(int A, int B) {
  struct stat First {
  }, Second{};
  return ::fstat(A, &First) == 0 && ::fstat(B, &Second) == 0 && First.st_rdev == Second.st_rdev;
}

void HoldTerminals(int InputFd, int DrawingFd) {
  // Keys come as the terminal delivers them when nothing is drawn on one.
  if (DrawingFd < 0 || !::isatty(DrawingFd)) return;
  Hold(State.Input, InputFd, KeyModeOf);
  if (State.Input.Fd < 0 || !SameTerminal(InputFd, DrawingFd))
    Hold(State.Drawing, DrawingFd, QuietModeOf);
}

}  // namespace

TerminalSession::TerminalSession(int InputFd, int DrawingFd) {
  if (State.Active) return;
  State = SessionState{};
  State.Active = true;
  Owner_ = true;
  ResizeSeen = 0;
  ModesOwed = 0;
  HoldTerminals(InputFd, DrawingFd);
  InstallHandlers();
  TakeTerminal();
}

TerminalSession::~TerminalSession() {
  if (!Owner_) return;
  // Handlers first, so that a late Ctrl-Z cannot bring the key mode back.
  RemoveHandlers();
  GiveBack(true);
  State.Active = false;
}

bool TerminalSession::KeyMode() { return InKeyMode != 0; }

void TerminalSession::Reclaim() {
  if (State.Active && ModesOwed) TakeTerminal();
}

bool TerminalSession::InForeground(int Fd) { return quarnel::InForeground(Fd); }

bool TerminalSession::KeysFromTerminal() { return State.Input.Fd >= 0; }

bool TerminalSession::TakeResize() {
  if (!ResizeSeen) return false;
  ResizeSeen = 0;
  return true;
}

void TerminalSession::ArmReset(int Fd, std::string_view Looks, std::string_view Place) {
  ResetSize = 0;
  const std::size_t LooksSize = std::min(Looks.size(), ResetCapacity);
  const std::size_t Size = std::min(LooksSize + Place.size(), ResetCapacity);
  // An empty view may hold no pointer, which memcpy may not be given.
  std::copy_n(Looks.data(), LooksSize, ResetBytes);
  std::copy_n(Place.data(), Size - LooksSize, ResetBytes + LooksSize);
  std::atomic_signal_fence(std::memory_order_seq_cst);  // the bytes are in place before the size
  ResetFd = Fd;
  ResetLooksSize = static_cast<std::sig_atomic_t>(LooksSize);
  ResetSize = static_cast<std::sig_atomic_t>(Size);
}

void TerminalSession::DisarmReset() { ResetSize = 0; }

void TerminalSession::RestoreNow() { GiveBack(true); }

}  // namespace quarnel
