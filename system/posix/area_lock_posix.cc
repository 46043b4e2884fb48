#include "system/posix/area_lock_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace quarnel {

namespace {

constexpr int RetryMilliseconds = 20;

}  // namespace

AreaLock::~AreaLock() {
  if (Fd_ >= 0) close(Fd_);
}

void AreaLock::Take(int Folder, Interrupts& Breaks) {
  if (Holders_ > 0) {
    ++Holders_;
    return;
  }
  const int Fd = openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  // Tried without blocking, so that the wait can be cut short like any other.
  while (Fd >= 0 && flock(Fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) break;  // no locks here: go on without
    poll(nullptr, 0, RetryMilliseconds);
    try {
      Breaks.ThrowIfRequested();
    } catch (const BreakRequested&) {
      close(Fd);
      throw;
    }
  }
  Fd_ = Fd;
  Holders_ = 1;
}

void AreaLock::Release() {
  if (Holders_ == 0 || --Holders_ > 0) return;
  if (Fd_ >= 0) close(Fd_);
  Fd_ = -1;
}

}  // namespace quarnel
