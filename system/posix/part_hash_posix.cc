#include "system/dos/part_hash.h"

#include <sys/random.h>
#include <time.h>
#include <unistd.h>

// The run's hash key from getrandom on POSIX.
namespace quarnel {
namespace {

PartHashKey DrawnKey() {
  PartHashKey Key;
  // Without waiting: early in a boot the pool may not be ready, and the
  // program must not wait for it.
  if (getrandom(&Key, sizeof Key, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof Key)) return Key;
  timespec Now{};
  clock_gettime(CLOCK_MONOTONIC, &Now);
  Key.K0 = static_cast<std::uint64_t>(Now.tv_nsec) ^ static_cast<std::uint64_t>(Now.tv_sec) << 30;
  Key.K1 = static_cast<std::uint64_t>(getpid()) ^ reinterpret_cast<std::uintptr_t>(&Now);
  return Key;
}

}  // namespace

const PartHashKey& RunHashKey() {
  static const PartHashKey Key = DrawnKey();
  return Key;
}

}  // namespace quarnel
