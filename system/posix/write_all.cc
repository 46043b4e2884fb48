#include "system/posix/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "system/break_signal.h"

namespace quarnel {
namespace {

// The longest wait for room before the stop request is looked at again; a
// signal, and the stop's own timer, cut it short in any case.
constexpr int WaitMilliseconds = 200;

void WaitForRoom(int Fd) {
  pollfd Room{Fd, POLLOUT, 0};
  ::poll(&Room, 1, WaitMilliseconds);
}

WriteOutcome Attempt(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Done = ::write(Fd, Bytes.data(), Bytes.size());
    if (Done > 0) {
      Bytes.remove_prefix(static_cast<std::size_t>(Done));
      if (!Bytes.empty() && BreakSignalWatch::Stopping()) return {Bytes.size(), true, 0};
      continue;
    }
    const int Error = Done < 0 ? errno : 0;
    if (Error == EAGAIN || Error == EWOULDBLOCK) WaitForRoom(Fd);
    if (Error != EINTR && Error != EAGAIN && Error != EWOULDBLOCK)
      return {Bytes.size(), false, Error};
    if (BreakSignalWatch::Stopping()) return {Bytes.size(), true, 0};
  }
  return {};
}

}  // namespace

WriteOutcome WriteAll(int Fd, std::string_view Bytes) {
  const int Kept = errno;
  const WriteOutcome Outcome = Attempt(Fd, Bytes);
  errno = Kept;
  return Outcome;
}

}  // namespace quarnel
