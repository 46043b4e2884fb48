#ifndef QUARNEL_SYSTEM_WINDOWS_WINDOWS_REFUSALS_H
#define QUARNEL_SYSTEM_WINDOWS_WINDOWS_REFUSALS_H

// Windows errors as the program's failure codes and device errors.

#include <cstdint>
#include <optional>

#include "system/failure.h"

namespace quarnel {

// What the program was doing when Windows refused it.
enum class HostStep {
  Opening,     // an existing file, for reading
  Creating,    // opening an output, or making a new one
  Listing,     // entering or listing a directory
  Reading,     // reading an open file
  WritingOut,  // writing out an output's buffer, or closing it
};

// The failure code for a Windows error, and for a device error the device
// error number it stands for on drive C: (0 write-protected, 1 unit not
// recognised, 2 not ready, 4 CRC, 6 seek, 7 media not recognised, 8 sector
// not found, 10 write fault, 11 read fault, 12 general failure).
struct HostRefusal {
  FailureCode Code;
  std::optional<std::int16_t> DeviceError;
  bool operator==(const HostRefusal&) const = default;
};

// Error is a GetLastError value. The codes follow the POSIX build: not found
// 53 (76 while listing), path not found 76, access denied 75, sharing or
// lock violation 70, no free handle 67, a full disk 61 when writing out and
// 67 when making a new entry; what a step's own list leaves out gives 53 for
// opening, 76 for listing, 57 for reading and 75 for writing.
HostRefusal RefusalOf(unsigned long Error, HostStep Step);

}  // namespace quarnel

#endif
