#include "system/text/output_buffer.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "system/break_signal.h"

// How the buffered writer hands its bytes to a POSIX descriptor.
namespace quarnel {

namespace {

// The longest wait for room before the stop request is looked at again; a
// signal cuts it short in any case.
constexpr int WaitMilliseconds = 200;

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
  while (Size > 0) {
    const ssize_t Done = ::write(Descriptor_, Bytes, Size);
    if (Done < 0) {
      // A reader that does not read must not hold a program asked to stop:
      // from then on nothing more is written.
      if (errno == EINTR && BreakSignalWatch::Stopping()) {
        Stopped_ = true;
        return;
      }
      if (errno == EINTR) continue;
      // A descriptor left without blocking by whoever started the program:
      // its reader is waited for, as a blocking write would, until a stop.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd Room{Descriptor_, POLLOUT, 0};
        poll(&Room, 1, WaitMilliseconds);
        if (BreakSignalWatch::Stopping()) {
          Stopped_ = true;
          return;
        }
        continue;
      }
      if (errno == EPIPE) {
        Stopped_ = true;
        Guard.Broken();
      }
      return;  // Any other error loses this piece; later writes try again.
    }
    Bytes += Done;
    Size -= static_cast<std::size_t>(Done);
    // A short write was cut off by a signal or by a full pipe.
    if (Size > 0 && BreakSignalWatch::Stopping()) {
      Stopped_ = true;
      return;
    }
  }
}

}  // namespace quarnel
