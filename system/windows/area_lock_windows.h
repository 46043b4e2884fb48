#ifndef QUARNEL_SYSTEM_WINDOWS_AREA_LOCK_WINDOWS_H
#define QUARNEL_SYSTEM_WINDOWS_AREA_LOCK_WINDOWS_H

// The lock that keeps two runs in one folder from writing their outputs at
// the same time, on Windows.

#include <string>

#include "system/interrupts.h"

namespace quarnel {

// An exclusive byte-range lock (LockFileEx) on the folder's DESCRIPT.ION,
// which every run that writes outputs has read first (NTFS takes no byte
// lock on a directory). The locked byte lies far beyond any real end, so
// that no read or write of the list meets it. Held from the opening of the
// first output until the last one has its name or has been dropped. A
// second run waits for it, looking for Ctrl-C and the stop requests, and
// then finds the first run's outputs complete. Where the file cannot be
// opened or locked the run goes on without it.
class WindowsAreaLock {
 public:
  WindowsAreaLock() = default;
  ~WindowsAreaLock();
  WindowsAreaLock(const WindowsAreaLock&) = delete;
  WindowsAreaLock& operator=(const WindowsAreaLock&) = delete;

  // Takes the lock on the file at HostPath (\\?\ full path), or counts one
  // more holder.
  void Take(const std::wstring& HostPath, Interrupts& Breaks);
  // One holder less; the last gives the lock back.
  void Release();

 private:
  void* Handle_ = nullptr;
  int Holders_ = 0;
};

}  // namespace quarnel

#endif
