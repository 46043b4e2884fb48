#ifndef QUARNEL_SYSTEM_POSIX_AREA_LOCK_POSIX_H
#define QUARNEL_SYSTEM_POSIX_AREA_LOCK_POSIX_H

// The lock that keeps two runs in one area from writing their outputs at
// the same time.

#include "system/interrupts.h"

namespace quarnel {

// An exclusive flock(2) on the area's directory, held from the opening of
// the first output until the last one has its name or has been dropped. A
// second run waits for it, looking for Ctrl-C and the stop requests while it
// waits, and then finds the first run's outputs complete. Where the
// directory cannot be read or the file system has no locks the run goes on
// without it; any other refusal (a device error) is the run's failure.
class AreaLock {
 public:
  AreaLock() = default;
  ~AreaLock();
  AreaLock(const AreaLock&) = delete;
  AreaLock& operator=(const AreaLock&) = delete;

  // Takes the lock on the directory Folder, or counts one more holder; 0,
  // or the errno that refused it (then nothing is held).
  int Take(int Folder, Interrupts& Breaks);
  // One holder less; the last gives the lock back.
  void Release();

 private:
  int Fd_ = -1;
  int Holders_ = 0;
};

}  // namespace quarnel

#endif
