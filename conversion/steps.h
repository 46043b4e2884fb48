#ifndef QUARNEL_CONVERSION_STEPS_H
#define QUARNEL_CONVERSION_STEPS_H

// Where the run is: the location number of the stretch of steps under way,
// and the look for Ctrl-Break or a stop request before each step.

#include "conversion/location.h"
#include "system/keyboard.h"
#include "system/process.h"

namespace quarnel {

class Steps {
 public:
  Steps(Keyboard& Keys, Process& Host) : Keys_(Keys), Host_(Host) {}

  // A step of stretch Number begins: the location is set, then a break ends
  // the run (BreakRequested) before the step is taken.
  void Enter(int Number) {
    Location.Set(Number);
    CheckBreak();
  }
  // A further step of the stretch under way.
  void CheckBreak() {
    if (Keys_.TakeBreak()) throw BreakRequested{};
    if (const int Signal = Host_.TakeStopSignal()) throw BreakRequested{Signal};
  }

  LocationTracker Location;

 private:
  Keyboard& Keys_;
  Process& Host_;
};

}  // namespace quarnel

#endif
