#ifndef QUARNEL_SYSTEM_POSIX_RETRIED_CALL_H
#define QUARNEL_SYSTEM_POSIX_RETRIED_CALL_H

// A system call made again for as long as a signal interrupts it.

#include <cerrno>

namespace quarnel {

// Makes the call (a function giving -1 with errno on failure) until it
// gives anything but EINTR. The program's signal handlers do not restart
// calls, and on NFS and FUSE a file call may be interrupted at any time;
// the request that came with the signal is looked at by the next step.
// Not for close(2), which frees its descriptor even when interrupted.
template <typename Call>
auto Retried(Call&& Make) {
  while (true) {
    const auto Result = Make();
    if (Result != -1 || errno != EINTR) return Result;
  }
}

}  // namespace quarnel

#endif
