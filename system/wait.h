#ifndef QUARNEL_SYSTEM_WAIT_H
#define QUARNEL_SYSTEM_WAIT_H

// Sleeping and polling: how the program's waits pass their time.

namespace quarnel {

// The longest a wait for any key sleeps before it looks again: a key,
// Ctrl-Break or a stop request ends the sleep at once (on POSIX any signal,
// a resize or a continue too), so the idle program wakes about once a
// second.
inline constexpr double PollInterval = 1.0;

// Sleeps for Seconds; Ctrl-Break (on POSIX any signal) ends the sleep
// early, so that it is seen at once.
void Sleep(double Seconds);

// Milliseconds for a wait with a timeout (poll, WaitForSingleObject),
// rounded up so that a wait never ends just short of its goal and turns into
// a busy loop.
int PollMilliseconds(double Seconds);

}  // namespace quarnel

#endif
