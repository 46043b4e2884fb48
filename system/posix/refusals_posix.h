#ifndef QUARNEL_SYSTEM_POSIX_REFUSALS_POSIX_H
#define QUARNEL_SYSTEM_POSIX_REFUSALS_POSIX_H

// POSIX errors as the program's failure codes and device errors.

#include "system/dos/host_refusal.h"

namespace quarnel {

// Error is an errno value. Opening: access denied 75 (a link that leads
// outside the area, a directory, a socket or a device without its driver
// too), no free handle 67, path not found 76, a busy file 70, else not
// found 53. Creating: no free handle 67, a full disk 61, a read-only file
// system 70 on a write-protected C:, a busy file 70, path not found 76,
// else access denied 75. Listing: access denied 75, no free handle 67,
// else path not found 76. Reading: 57. Writing out: a full disk or a file
// size limit 61, a read-only file system 70 on a write-protected C:, else
// access denied 75. An I/O error is 57, a general failure of C:, at every
// step.
HostRefusal RefusalOf(int Error, HostStep Step);

}  // namespace quarnel

#endif
