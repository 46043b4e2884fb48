/*
 * Turns a waiting request into an exception; returns when none waits.
 */
#include "system/interrupts.h"

namespace quarnel {

void Interrupts::ThrowTaken() {
  if (TakeBreak()) throw BreakRequested{};
  if (const int Signal = TakeStop()) throw BreakRequested{Signal};
}

}  // namespace quarnel
