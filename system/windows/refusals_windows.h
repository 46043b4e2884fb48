#ifndef QUARNEL_SYSTEM_WINDOWS_REFUSALS_WINDOWS_H
#define QUARNEL_SYSTEM_WINDOWS_REFUSALS_WINDOWS_H

// Windows errors as the program's failure codes and device errors.

#include "system/dos/host_refusal.h"

namespace quarnel {

// Error is a GetLastError value. The codes follow the POSIX build: not found
// 53 (76 while listing), path not found 76, access denied 75, sharing or
// lock violation 70, no free handle 67, a full disk 61 when writing out and
// 67 when making a new entry; what a step's own list leaves out gives 53 for
// opening, 76 for listing, 57 for reading and 75 for writing.
HostRefusal RefusalOf(unsigned long Error, HostStep Step);

}  // namespace quarnel

#endif
