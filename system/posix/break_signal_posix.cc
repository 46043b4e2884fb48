// The signal watch on POSIX. Ctrl-Break on a Unix terminal is Ctrl-C,
// SIGINT; SIGTERM, SIGHUP, SIGQUIT and SIGXCPU (a soft CPU limit) ask the
// program to stop, and SIGXFSZ is ignored, so that a file size limit is a
// write refused with EFBIG. The handlers do not restart an interrupted call,
// and from a stop request on a short interval timer interrupts every blocking
// call again and again, so that a write to a full pipe or a read that waits
// cannot hold the program: whoever retries after EINTR asks StopRequested
// (system/posix/write_all.h) or the run's Interrupts first. The timer stops
// when the watch ends.

#include "system/break_signal.h"

#include <sys/time.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "system/posix/write_all.h"

namespace quarnel {
namespace {

constexpr int StopSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGXCPU};
constexpr int StopSignalCount = sizeof(StopSignals) / sizeof(StopSignals[0]);

volatile std::sig_atomic_t BreakSeen = 0;
volatile std::sig_atomic_t StopSeen = 0;
volatile std::sig_atomic_t StopUnderWay = 0;
// Counted by the handlers after the flag is set; a lock-free atomic is safe
// to change there.
std::atomic<unsigned> Arrived{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);
struct sigaction PreviousBreak {};
struct sigaction PreviousStop[StopSignalCount] {};
struct sigaction PreviousFileSize {};
struct sigaction PreviousAlarm {};

// How often a blocking call is interrupted once a stop has been asked for.
constexpr suseconds_t InterruptMicroseconds = 50000;

extern "C" void NoteBreak(int) {
  BreakSeen = 1;
  Arrived.fetch_add(1);
}
extern "C" void Interrupt(int) {}
// setitimer is a plain system call, safe in a handler.
extern "C" void NoteStop(int Signal) {
  StopSeen = Signal;
  Arrived.fetch_add(1);
  if (StopUnderWay) return;
  StopUnderWay = 1;
  const int Error = errno;
  const itimerval Again{{0, InterruptMicroseconds}, {0, InterruptMicroseconds}};
  setitimer(ITIMER_REAL, &Again, nullptr);
  errno = Error;
}

// A signal that the program was started with ignored (nohup, a background
// job) stays ignored.
void Install(int Signal, void (*Handler)(int), struct sigaction* Previous) {
  sigaction(Signal, nullptr, Previous);
  if (Previous->sa_handler == SIG_IGN) return;
  struct sigaction Action {};
  Action.sa_handler = Handler;
  sigemptyset(&Action.sa_mask);
  sigaction(Signal, &Action, nullptr);
}

}  // namespace

BreakSignalWatch::BreakSignalWatch() {
  struct sigaction Alarm {};
  Alarm.sa_handler = Interrupt;
  sigemptyset(&Alarm.sa_mask);
  sigaction(SIGALRM, &Alarm, &PreviousAlarm);
  Install(SIGINT, NoteBreak, &PreviousBreak);
  for (int I = 0; I < StopSignalCount; ++I) Install(StopSignals[I], NoteStop, &PreviousStop[I]);
  // A file size limit then shows as EFBIG, a full disk, where the program
  // can still end in order.
  struct sigaction Ignored {};
  Ignored.sa_handler = SIG_IGN;
  sigemptyset(&Ignored.sa_mask);
  sigaction(SIGXFSZ, &Ignored, &PreviousFileSize);
}

BreakSignalWatch::~BreakSignalWatch() {
  sigaction(SIGINT, &PreviousBreak, nullptr);
  for (int I = 0; I < StopSignalCount; ++I) sigaction(StopSignals[I], &PreviousStop[I], nullptr);
  sigaction(SIGXFSZ, &PreviousFileSize, nullptr);
  const itimerval Off{};
  setitimer(ITIMER_REAL, &Off, nullptr);
  sigaction(SIGALRM, &PreviousAlarm, nullptr);
  StopUnderWay = 0;
}

bool BreakSignalWatch::Take() {
  if (!BreakSeen) return false;
  BreakSeen = 0;
  return true;
}

int BreakSignalWatch::TakeStop() {
  const int Signal = StopSeen;
  if (Signal != 0) StopSeen = 0;  // clearing only what was seen loses no later signal
  return Signal;
}

const std::atomic<unsigned>& BreakSignalWatch::Arrivals() { return Arrived; }

bool StopRequested() { return StopUnderWay != 0; }

void BreakSignalWatch::EndBy(int Signal) {
  std::signal(Signal, SIG_DFL);
  std::raise(Signal);
}

}  // namespace quarnel
