#ifndef QUARNEL_SYSTEM_REAL_INTERRUPTS_H
#define QUARNEL_SYSTEM_REAL_INTERRUPTS_H

// The interrupts the platform delivers, as the signal watch notes them.

#include "system/break_signal.h"
#include "system/interrupts.h"

namespace quarnel {

class RealInterrupts : public Interrupts {
 public:
  RealInterrupts() : Interrupts(BreakSignalWatch::Arrivals()) {}
  bool TakeBreak() override { return BreakSignalWatch::Take(); }
  int TakeStop() override { return BreakSignalWatch::TakeStop(); }
};

}  // namespace quarnel

#endif
