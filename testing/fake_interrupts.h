#ifndef QUARNEL_TESTING_FAKE_INTERRUPTS_H
#define QUARNEL_TESTING_FAKE_INTERRUPTS_H

// Interrupts the test raises: a Ctrl-Break now or at a chosen look for it,
// a stop request.

#include "system/interrupts.h"

namespace quarnel {

class FakeInterrupts : public Interrupts {
 public:
  bool TakeBreak() override {
    const bool Pending = BreakPending || ++BreakChecks == BreakOnCheck;
    BreakPending = false;
    return Pending;
  }
  int TakeStop() override {
    const int Signal = StopSignal;
    StopSignal = 0;
    return Signal;
  }

  bool BreakPending = false;
  int BreakOnCheck = 0;  // Ctrl-Break comes at this look for it (counted from 1)
  int BreakChecks = 0;
  int StopSignal = 0;
};

}  // namespace quarnel

#endif
