#ifndef QUARNEL_SYSTEM_WAIT_H
#define QUARNEL_SYSTEM_WAIT_H

// Sleeping and polling: how the program's waits pass their time.

namespace quarnel {

// How long a wait for any key sleeps between two polls of the clock and the
// keyboard.
inline constexpr double PollInterval = 0.01;

// Sleeps for Seconds; a signal ends the sleep early, so that Ctrl-Break is
// seen at once.
void Sleep(double Seconds);

// Milliseconds for poll(), rounded up so that a wait never ends just short
// of its goal and turns into a busy loop.
int PollMilliseconds(double Seconds);

}  // namespace quarnel

#endif
