#ifndef QUARNEL_SYSTEM_REAL_CLOCK_H
#define QUARNEL_SYSTEM_REAL_CLOCK_H

// The clock service on the host.

#include "system/clock.h"

namespace quarnel {

// The host's local date and time of day.
class RealClock : public Clock {
 public:
  LocalTime Now() override;
};

}  // namespace quarnel

#endif
