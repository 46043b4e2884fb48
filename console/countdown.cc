#include "console/countdown.h"

#include <algorithm>
#include <cmath>

#include "console/numeric_print_form.h"

namespace quarnel {

namespace {

// How long the countdown may sleep after the reading Now: until its next
// figure or its end is due, a little less, since a reading in hundredths
// hides up to 10 ms of the time that has passed already. Waking after the
// moment would read the clock a hundredth late now and then, and the
// figures, each a full second after the last one's reading, would drift and
// drop by 2. At most a second, so that a clock set back is noticed.
double UntilNextMoment(float Now, float LastTick, float ExitDeadline) {
  constexpr double WakeEarly = 0.005;
  const double Left = static_cast<double>(std::min(LastTick + 1.0f, ExitDeadline) - Now);
  return std::clamp(Left - WakeEarly, 0.0, 1.0);
}

}  // namespace

void ClosingCountdown(Console& Screen, Keyboard& Keys, Interrupts& Breaks, RunClock& Time,
                      const std::string& Tail) {
  const float ExitDeadline = Time.ExitDeadline();
  std::string Message;
  float LastTick = 0.0f;
  Screen.SetColour(7);
  if (!Tail.empty()) return;
  Screen.PrintEmptyLine();
  Screen.PrintLine(" \xEC Touch any key to Abort one minute Window");
  while (Message.empty() && Time.ReadRunClock() < ExitDeadline) {
    Breaks.ThrowIfRequested();
    Message = Keys.PollKey();
    // The latest reading, from which the wait is counted.
    float Now = Time.ReadRunClock();
    if (Now >= LastTick + 1.0f) {
      LastTick = Now = Time.ReadRunClock();
      Screen.PrintText(NumericPrintForm(std::floor(ExitDeadline - LastTick)));
    }
    if (Message.empty()) {
      Screen.Refresh();
      Keys.AwaitKey(UntilNextMoment(Now, LastTick, ExitDeadline));
    }
  }
  Screen.PrintEmptyLine();
  Screen.PrintEmptyLine();
}

}  // namespace quarnel
