#include "system/terminal_session.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "system/break_signal.h"

namespace quarnel {
namespace {

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL};
constexpr int FatalCount = static_cast<int>(sizeof FatalSignals / sizeof FatalSignals[0]);
constexpr std::size_t ResetCapacity = 255;

// What the acting session found and set up. Written only while its signal
// handlers are not installed; the handlers only read it.
struct SessionState {
  bool Active = false;
  int InputFd = -1;
  termios Found{};
  termios Keys{};
  struct sigaction PreviousFatal[FatalCount] {};
  struct sigaction PreviousResize {};
  struct sigaction PreviousSuspend {};
  struct sigaction OwnSuspend {};
  bool SuspendWatched = false;
};
SessionState State;

volatile std::sig_atomic_t ResizeSeen = 0;
// Whether the input terminal is in key mode now.
volatile std::sig_atomic_t InKeyMode = 0;

char ResetBytes[ResetCapacity];
volatile std::sig_atomic_t ResetSize = 0;
volatile std::sig_atomic_t ResetFd = -1;

// Async-signal-safe: write(2) only.
void WriteAll(int Fd, const char* Bytes, std::size_t Size) {
  while (Size > 0) {
    const ssize_t Done = ::write(Fd, Bytes, Size);
    // A terminal that takes nothing must not hold a program asked to stop.
    if (Done < 0 && errno == EINTR && !BreakSignalWatch::Stopping()) continue;
    if (Done <= 0) return;
    Bytes += Done;
    Size -= static_cast<std::size_t>(Done);
  }
}

// Async-signal-safe. Disarm: the reset bytes have done their work for good.
void GiveBack(bool Disarm) {
  if (InKeyMode) {
    ::tcsetattr(State.InputFd, TCSANOW, &State.Found);
    InKeyMode = 0;
  }
  const int Size = ResetSize;
  if (Size > 0) WriteAll(ResetFd, ResetBytes, static_cast<std::size_t>(Size));
  if (Disarm) ResetSize = 0;
}

extern "C" void NoteResize(int) { ResizeSeen = 1; }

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
  const bool WasInKeyMode = InKeyMode != 0;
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
  // Continued.
  ::sigaction(SIGTSTP, &State.OwnSuspend, nullptr);
  if (WasInKeyMode && ::tcsetattr(State.InputFd, TCSANOW, &State.Keys) == 0) InKeyMode = 1;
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

void EnterKeyMode(int InputFd) {
  if (!::isatty(InputFd)) return;
  // A program in the background would be stopped for touching the modes.
  const pid_t Foreground = ::tcgetpgrp(InputFd);
  if (Foreground > 0 && Foreground != ::getpgrp()) return;
  if (::tcgetattr(InputFd, &State.Found) != 0) return;
  State.Keys = KeyModeOf(State.Found);
  State.InputFd = InputFd;
  if (::tcsetattr(InputFd, TCSANOW, &State.Keys) == 0) InKeyMode = 1;
}

}  // namespace

TerminalSession::TerminalSession(int InputFd) {
  if (State.Active) return;
  State = SessionState{};
  State.Active = true;
  Owner_ = true;
  ResizeSeen = 0;
  InstallHandlers();
  EnterKeyMode(InputFd);
}

TerminalSession::~TerminalSession() {
  if (!Owner_) return;
  // Handlers first, so that a late Ctrl-Z cannot bring the key mode back.
  RemoveHandlers();
  GiveBack(true);
  State.Active = false;
}

bool TerminalSession::KeyMode() { return InKeyMode != 0; }

bool TerminalSession::TakeResize() {
  if (!ResizeSeen) return false;
  ResizeSeen = 0;
  return true;
}

void TerminalSession::ArmReset(int Fd, std::string_view Bytes) {
  ResetSize = 0;
  const std::size_t Size = std::min(Bytes.size(), ResetCapacity);
  std::memcpy(ResetBytes, Bytes.data(), Size);
  std::atomic_signal_fence(std::memory_order_seq_cst);  // the bytes are in place before the size
  ResetFd = Fd;
  ResetSize = static_cast<std::sig_atomic_t>(Size);
}

void TerminalSession::DisarmReset() { ResetSize = 0; }

void TerminalSession::RestoreNow() { GiveBack(true); }

}  // namespace quarnel
