/*
 * Converts seconds to the units of the system's waits.
 */
#include "system/wait.h"

#include <time.h>

#include <algorithm>
#include <cmath>

namespace quarnel {

void Sleep(double Seconds) {
  // Written as a negation so that NaN returns too.
  if (!(Seconds > 0)) return;
  const double Whole = std::floor(Seconds);
  timespec Pause{static_cast<time_t>(Whole), static_cast<long>((Seconds - Whole) * 1e9)};
  nanosleep(&Pause, nullptr);
}

int PollMilliseconds(double Seconds) {
  if (!(Seconds > 0)) return 0;
  // Rounds up so that 0.0001 s polls for 1 ms, not 0; the cap of a day keeps the result within
  // int.
  return static_cast<int>(std::ceil(std::min(Seconds, 86400.0) * 1000));
}

}  // namespace quarnel
