#ifndef QUARNEL_CONVERSION_STEPS_H
#define QUARNEL_CONVERSION_STEPS_H

// Where the run is: the location number of the stretch of steps under way,
// and the look for Ctrl-Break or a stop request before each step.

#include "conversion/location.h"
#include "system/interrupts.h"

namespace quarnel {

class Steps {
 public:
  explicit Steps(Interrupts& Breaks) : Breaks_(Breaks) {}

  // A step of stretch Number begins: the location is set, then a break ends
  // the run (BreakRequested) before the step is taken.
  void Enter(int Number) {
    LocationNumber.Set(Number);
    CheckBreak();
  }
  // A further step of the stretch under way.
  void CheckBreak() { Breaks_.ThrowIfRequested(); }

  LocationTracker LocationNumber;

 private:
  Interrupts& Breaks_;
};

}  // namespace quarnel

#endif
