#include "system/posix/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace quarnel {
namespace {

// The longest wait for room before the stop request is looked at again; a
// signal, and the stop's own timer, cut it short in any case.
constexpr int WaitMilliseconds = 200;

void WaitForRoom(int Fd) {
  pollfd Room{Fd, POLLOUT, 0};
  ::poll(&Room, 1, WaitMilliseconds);
}

// Interrupted by a signal, or no room yet: a write that waits.
bool Waited(int Error) { return Error == EINTR || Error == EAGAIN || Error == EWOULDBLOCK; }

WriteOutcome WriteUntilDone(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Done = ::write(Fd, Bytes.data(), Bytes.size());
    // A part written is progress, not a wait: the rest is tried at once, and
    // a disk that fills up on the way gives its error.
    if (Done > 0) {
      Bytes.remove_prefix(static_cast<std::size_t>(Done));
      continue;
    }
    const int Error = Done < 0 ? errno : 0;
    if (!Waited(Error)) return {Bytes.size(), false, Error};
    if (Error != EINTR) WaitForRoom(Fd);
    if (StopRequested()) return {Bytes.size(), true, 0};
  }
  return {};
}

}  // namespace

WriteOutcome WriteAll(int Fd, std::string_view Bytes) {
  const int Kept = errno;
  const WriteOutcome Outcome = WriteUntilDone(Fd, Bytes);
  errno = Kept;
  return Outcome;
}

}  // namespace quarnel
