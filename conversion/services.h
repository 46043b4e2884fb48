#ifndef QUARNEL_CONVERSION_SERVICES_H
#define QUARNEL_CONVERSION_SERVICES_H

// The services a run is handed, in one bundle.

#include "console/console.h"
#include "system/clock.h"
#include "system/file_system.h"
#include "system/interrupts.h"
#include "system/keyboard.h"
#include "system/long_name_lookup.h"
#include "system/process.h"
#include "system/speaker.h"

namespace quarnel {

// The platform services a run uses; the entry point owns the real ones, tests
// hand in fakes.
struct Services {
  Clock& Time;
  Keyboard& Keys;
  Speaker& Sound;
  FileSystem& Files;
  Process& Host;
  Interrupts& Breaks;
  Console& Screen;
  LongNameLookup& LongNames;
};

}  // namespace quarnel

#endif
