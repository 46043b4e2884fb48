#ifndef QUARNEL_SYSTEM_REAL_SERVICES_H
#define QUARNEL_SYSTEM_REAL_SERVICES_H

// The real platform services, opened by the entry point for one run.

#include <memory>

#include "system/clock.h"
#include "system/display.h"
#include "system/file_system.h"
#include "system/interrupts.h"
#include "system/keyboard.h"
#include "system/long_name_lookup.h"
#include "system/process.h"
#include "system/speaker.h"

namespace quarnel {

// The real platform services of one run in the current directory, as the
// platform the program was built for gives them: a screen, or the transcript
// when standard output is redirected; the keyboard, or standard input's
// bytes when it is redirected; the speaker, the clock, the files, the
// long-name lookup and the process. Destroying them gives the screen and keyboard back as they
// were.
class RealServices {
 public:
  virtual ~RealServices() = default;

  virtual Display& Screen() = 0;
  virtual Keyboard& Keys() = 0;
  virtual Speaker& Sound() = 0;
  virtual Clock& Time() = 0;
  virtual FileSystem& Files() = 0;
  virtual Process& Host() = 0;
  virtual Interrupts& Breaks() = 0;
  virtual LongNameLookup& LongNames() = 0;
};

// Opens the services; the arguments are main's.
std::unique_ptr<RealServices> OpenRealServices(int ArgumentCount, char** Arguments);

}  // namespace quarnel

#endif
