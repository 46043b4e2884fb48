#ifndef QUARNEL_CONVERSION_STANDARD_ERROR_NOTICES_H
#define QUARNEL_CONVERSION_STANDARD_ERROR_NOTICES_H

// Where the run's notices for a sysop (what failed and where, a list read
// as one record) go.

#include <string_view>

#include "console/console.h"
#include "system/process.h"

namespace quarnel {

// Notices go to standard error unless the screen is drawn on a terminal and
// standard error is a terminal too: as a rule that is the same terminal, and
// a line there would break into the drawn screen, which says it all anyway.
// A transcript, or standard error sent apart (to a file, a pipe, cron's
// mail), gets them.
inline bool NoticesGoToStandardError(const Console& Screen, const Process& Host) {
  return Screen.Redirected() || !Host.StandardErrorIsTerminal();
}

inline void GiveNotice(const Console& Screen, Process& Host, std::string_view Line) {
  if (NoticesGoToStandardError(Screen, Host)) Host.WriteStandardError(Line);
}

}  // namespace quarnel

#endif
