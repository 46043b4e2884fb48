#ifndef QUARNEL_SYSTEM_POSIX_REFUSALS_POSIX_H
#define QUARNEL_SYSTEM_POSIX_REFUSALS_POSIX_H

// POSIX errors as the program's failure codes and device errors.

#include "system/dos/host_refusal.h"

namespace quarnel {

// The refusal that the errno Error stands for at Step. One table of causes
// holds at every step: the disk's own trouble is a device error of C: (an
// I/O error its general failure, 57; a read-only file system a
// write-protected disk, 70; no medium a drive not ready, 71), a full disk or
// quota 61, a refusal 75, a sharing violation 70, no free handle 67. The
// rest reads by the step: a missing part of the path is 76 (53 for the
// file itself when opening), an unknown error of a read 57.
HostRefusal RefusalOf(int Error, HostStep Step);

}  // namespace quarnel

#endif
