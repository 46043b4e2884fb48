#include "system/posix/area_lock_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "system/posix/retried_call.h"

namespace quarnel {

namespace {

constexpr int RetryMilliseconds = 20;

// Where the directory cannot be read or the file system has no locks.
bool GoesOnWithout(int Error) {
  return Error == EACCES || Error == EPERM || Error == ENOLCK || Error == ENOTSUP ||
         Error == EINVAL;
}

}  // namespace

AreaLock::~AreaLock() {
  if (Fd_ >= 0) close(Fd_);
}

int AreaLock::Take(int Folder, Interrupts& Breaks) {
  if (Holders_ > 0) {
    ++Holders_;
    return 0;
  }
  const int Fd = Retried(
      [Folder] { return openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK); });
  if (Fd < 0 && !GoesOnWithout(errno)) return errno;
  // Tried without blocking, so that the wait can be cut short like any other.
  while (Fd >= 0 && flock(Fd, LOCK_EX | LOCK_NB) != 0) {
    const int Error = errno;
    if (GoesOnWithout(Error)) break;
    if (Error != EWOULDBLOCK && Error != EINTR) {
      close(Fd);
      return Error;
    }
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
  return 0;
}

void AreaLock::Release() {
  if (Holders_ == 0 || --Holders_ > 0) return;
  if (Fd_ >= 0) close(Fd_);
  Fd_ = -1;
}

}  // namespace quarnel
