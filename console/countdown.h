#ifndef QUARNEL_CONSOLE_COUNTDOWN_H
#define QUARNEL_CONSOLE_COUNTDOWN_H

// The closing countdown, the last thing the program shows.

#include <functional>
#include <string>

#include "console/console.h"
#include "console/run_clock.h"
#include "system/keyboard.h"

namespace quarnel {

// After the summary: keeps the screen readable until the clock's
// ExitDeadline, counting the seconds down, and ends early on any key. Between
// two figures it sleeps until the next one is due or a key comes. Skipped
// when the command-line tail is not empty. LookForBreak runs before every
// pass and throws to end the run.
void ClosingCountdown(Console& Screen, Keyboard& Keys, RunClock& Time, const std::string& Tail,
                      const std::function<void()>& LookForBreak);

}  // namespace quarnel

#endif
