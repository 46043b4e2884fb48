#include "console/countdown.h"

#include <algorithm>
#include <cmath>

#include "console/numeric_print_form.h"

namespace quarnel {

void ClosingCountdown(Console& Screen, Keyboard& Keys, RunClock& Time, const std::string& Tail,
                      const std::function<void()>& LookForBreak) {
  std::string Message;
  float LastTick = 0.0f;
  Screen.SetColour(7);
  if (!Tail.empty()) return;
  Screen.PrintEmptyLine();
  Screen.PrintLine(" \xEC Touch any key to Abort one minute Window");
  while (Message.empty() && Time.ReadRunClock() < Time.ExitDeadline()) {
    LookForBreak();
    Message = Keys.PollKey();
    if (Time.ReadRunClock() >= LastTick + 1.0f) {
      LastTick = Time.ReadRunClock();
      Screen.PrintText(NumericPrintForm(std::floor(Time.ExitDeadline() - LastTick)));
    }
    if (Message.empty()) {
      Screen.Refresh();
      Keys.AwaitKey(PollInterval);
    }
  }
  Screen.PrintEmptyLine();
  Screen.PrintEmptyLine();
}

}  // namespace quarnel
