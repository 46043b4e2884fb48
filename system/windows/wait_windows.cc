// Waiting on Windows: Ctrl-C and Ctrl-Break end a sleep early, as a signal
// does on POSIX.

#include "system/wait.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

#include "system/windows/break_event.h"

namespace quarnel {

void Sleep(double Seconds) {
  const int Milliseconds = PollMilliseconds(Seconds);
  if (Milliseconds == 0) return;
  if (const HANDLE Break = BreakEvent()) {
    WaitForSingleObject(Break, static_cast<DWORD>(Milliseconds));
    return;
  }
  ::Sleep(static_cast<DWORD>(Milliseconds));
}

int PollMilliseconds(double Seconds) {
  if (!(Seconds > 0)) return 0;
  return static_cast<int>(std::ceil(std::min(Seconds, 86400.0) * 1000));
}

}  // namespace quarnel
