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
// long-name lookup and the process. Destroying them gives the screen and
// keyboard back as they were. Each platform defines them in its own
// real_services_posix.cc or real_services_windows.cc.
class RealServices {
 public:
  // The arguments are main's.
  RealServices(int ArgumentCount, char** Arguments);
  ~RealServices();
  RealServices(const RealServices&) = delete;
  RealServices& operator=(const RealServices&) = delete;

  Display& Screen();
  Keyboard& Keys();
  Speaker& Sound();
  Clock& Time();
  FileSystem& Files();
  Process& Host();
  Interrupts& Breaks();
  LongNameLookup& LongNames();

 private:
  // The platform's own services, of its own kinds.
  struct Platform;
  const std::unique_ptr<Platform> Platform_;
};

}  // namespace quarnel

#endif
