#ifndef QUARNEL_SYSTEM_DOS_HOST_REFUSAL_H
#define QUARNEL_SYSTEM_DOS_HOST_REFUSAL_H

// A host's refusal as the DOS view gives it: the step that was refused, and
// the failure code and device error that stand for the refusal.

#include <cstdint>
#include <optional>

#include "system/failure.h"

namespace quarnel {

// What the program was doing when the host refused it.
enum class HostStep {
  Opening,     // an existing file, for reading
  Creating,    // opening an output, or making a new one
  Listing,     // entering or listing a directory
  Reading,     // reading an open file
  WritingOut,  // writing out an output's buffer, or closing it
};

// The failure code for a host error, and for a device error the device
// error number it stands for on drive C: (0 write-protected, 1 unit not
// recognised, 2 not ready, 4 CRC, 6 seek, 7 media not recognised, 8 sector
// not found, 10 write fault, 11 read fault, 12 general failure).
struct HostRefusal {
  FailureCode Code;
  std::optional<std::int16_t> DeviceError;
  bool operator==(const HostRefusal&) const = default;
};

// A host error number: errno on POSIX, GetLastError on Windows.
using HostError = unsigned long;
// A platform's table of refusals (system/posix/refusals_posix.h,
// system/windows/refusals_windows.h).
using RefusalTable = HostRefusal (*)(HostError Error, HostStep Step);

}  // namespace quarnel

#endif
