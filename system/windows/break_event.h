#ifndef QUARNEL_SYSTEM_WINDOWS_BREAK_EVENT_H
#define QUARNEL_SYSTEM_WINDOWS_BREAK_EVENT_H

// The Windows event that Ctrl-Break and stop requests set, for waits to end on.

#include <windows.h>

namespace quarnel {

// A manual-reset event that is set while Ctrl-C, Ctrl-Break or a request to
// stop waits to be taken (BreakSignalWatch::Take, TakeStop), so that a wait
// on it ends at once. Null while no BreakSignalWatch is on.
HANDLE BreakEvent();

}  // namespace quarnel

#endif
