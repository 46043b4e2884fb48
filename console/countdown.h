#ifndef QUARNEL_CONSOLE_COUNTDOWN_H
#define QUARNEL_CONSOLE_COUNTDOWN_H

// The closing countdown, the last thing the program shows.

#include <string>

#include "console/console.h"
#include "console/run_clock.h"
#include "system/interrupts.h"
#include "system/keyboard.h"

namespace quarnel {

// Keeps the summary readable until the clock's ExitDeadline, counting the
// seconds down, and ends early on any key; skipped when the command-line
// tail is not empty. Breaks may throw at every pass to end the run.
void ClosingCountdown(Console& Screen, Keyboard& Keys, Interrupts& Breaks, RunClock& Time,
                      const std::string& Tail);

}  // namespace quarnel

#endif
