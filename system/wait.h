#ifndef QUARNEL_SYSTEM_WAIT_H
#define QUARNEL_SYSTEM_WAIT_H

// Sleeping and polling: how the program's waits pass their time.

namespace quarnel {

// The longest a wait for any key sleeps before it looks again: a key, a
// signal (Ctrl-Break, a stop request, a resize, a continue) ends the sleep
// at once, so the idle program wakes about once a second.
inline constexpr double PollInterval = 1.0;

// Sleeps for Seconds; a signal ends the sleep early, so that Ctrl-Break is
// seen at once.
void Sleep(double Seconds);

// Milliseconds for poll(), rounded up so that a wait never ends just short
// of its goal and turns into a busy loop.
int PollMilliseconds(double Seconds);

}  // namespace quarnel

#endif
