#ifndef QUARNEL_CONSOLE_COUNTDOWN_H
#define QUARNEL_CONSOLE_COUNTDOWN_H

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "conversion/run_clock.h"
#include "system/keyboard.h"

namespace quarnel {

// The command-line tail as the program reads it: the spaces at its start
// skipped, a-z turned into A-Z; spaces at its end stay.
std::string CommandLineTail(std::string_view Typed);

// How long a wait for any key sleeps between two polls of the clock and the
// keyboard.
inline constexpr double PollInterval = 0.01;

// After the summary: keeps the screen readable until one minute after the
// start, counting the seconds down, and ends early on any key. Between two
// figures it sleeps until the next one is due or a key comes. Skipped when
// the command-line tail is not empty. LookForBreak runs before every pass and
// throws to end the run.
void ClosingCountdown(Console& Screen, Keyboard& Keys, RunClock& Time, const std::string& Tail,
                      const std::function<void()>& LookForBreak);

}  // namespace quarnel

#endif
