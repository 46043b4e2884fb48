#include "system/text/output_buffer.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <ctime>
#include <string_view>

#include "system/posix/standard_error.h"
#include "system/posix/write_all.h"

// How the buffered writer hands its bytes to a POSIX descriptor: with
// WriteAll, under its rule for stops, so that a write that waits when a stop
// signal has come also stops all further writing. A reader that has gone away
// shows as EPIPE: its SIGPIPE is held back, so that it does not end the
// program.
namespace quarnel {

namespace {

// Holds back SIGPIPE while this thread writes, so that a reader that has gone
// away shows as EPIPE instead of ending the program; a SIGPIPE raised by the
// write is taken out again before the signal mask is restored.
class BrokenPipeGuard {
 public:
  BrokenPipeGuard() {
    sigemptyset(&Pipe_);
    sigaddset(&Pipe_, SIGPIPE);
    sigset_t Pending;
    sigpending(&Pending);
    WasPending_ = sigismember(&Pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &Pipe_, &Previous_);
  }
  ~BrokenPipeGuard() {
    if (Broken_ && !WasPending_) {
      const timespec NoWait{};
      while (sigtimedwait(&Pipe_, nullptr, &NoWait) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &Previous_, nullptr);
  }
  BrokenPipeGuard(const BrokenPipeGuard&) = delete;
  BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;

  void Broken() { Broken_ = true; }

 private:
  sigset_t Pipe_;
  sigset_t Previous_;
  bool WasPending_ = false;
  bool Broken_ = false;
};

}  // namespace

void OutputBuffer::WriteOut(const char* Bytes, std::size_t Size) {
  if (Size == 0 || Stopped_) return;
  BrokenPipeGuard Guard;
  // A reader that does not read must not hold a program asked to stop: from
  // then on nothing more is written. Any other error loses this piece; later
  // writes try again.
  const WriteOutcome Outcome = WriteAll(Descriptor_, std::string_view(Bytes, Size));
  if (Outcome.Stopped) Stopped_ = true;
  if (Outcome.Unwritten == 0 || Outcome.Stopped) return;
  // A full or failing disk, or a reader gone: said once where it can be seen.
  NoteTranscriptLost(Outcome.Error);
  if (Outcome.Error == EPIPE) {
    Stopped_ = true;
    Guard.Broken();
  }
}

}  // namespace quarnel
