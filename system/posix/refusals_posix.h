#ifndef QUARNEL_SYSTEM_POSIX_REFUSALS_POSIX_H
#define QUARNEL_SYSTEM_POSIX_REFUSALS_POSIX_H

// POSIX errors as the program's failure codes and device errors.

#include "system/dos/host_refusal.h"

namespace quarnel {

// The refusal that the errno Error stands for at Step, one table per step:
// the same error reads differently when opening than when writing out. The
// disk's own trouble is a device error of C: (a read-only file system is a
// write-protected disk, an I/O error its general failure).
HostRefusal RefusalOf(int Error, HostStep Step);

}  // namespace quarnel

#endif
