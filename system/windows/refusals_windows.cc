/*
 * Turns a Windows error and the step it happened in into the program's failure code, through a
 * chain in which the first match wins. Device errors come first and carry a device number; then
 * come sharing and handle errors, then a full disk, and last the step's own meaning of what
 * remains. The order is part of the result, as later rules assume that earlier ones did not apply.
 */
#include "system/windows/refusals_windows.h"

#include <windows.h>

namespace quarnel {
namespace {

// A device error on C:, whatever the step.
std::optional<HostRefusal> DeviceRefusalOf(unsigned long Error) {
  const auto Device = [](FailureCode Code, std::int16_t Number) {
    return HostRefusal{Code, Number};
  };
  switch (Error) {
    // The number 0 is still a device number, distinct from the nullopt of a plain refusal.
    case ERROR_WRITE_PROTECT: return Device(FailureCode::PermissionDenied, 0);
    case ERROR_BAD_UNIT: return Device(FailureCode::DeviceUnavailable, 1);
    case ERROR_NOT_READY: return Device(FailureCode::DiskNotReady, 2);
    case ERROR_CRC: return Device(FailureCode::DeviceIoError, 4);
    case ERROR_SEEK: return Device(FailureCode::DeviceIoError, 6);
    case ERROR_NOT_DOS_DISK:
    case ERROR_UNRECOGNIZED_MEDIA: return Device(FailureCode::DiskMediaError, 7);
    case ERROR_SECTOR_NOT_FOUND: return Device(FailureCode::DeviceIoError, 8);
    case ERROR_WRITE_FAULT: return Device(FailureCode::DeviceFault, 10);
    case ERROR_READ_FAULT: return Device(FailureCode::DeviceIoError, 11);
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE: return Device(FailureCode::DeviceIoError, 12);
    // Not a device error: the caller goes on to its other rules.
    default: return std::nullopt;
  }
}

// Not in MinGW's headers.
constexpr unsigned long DiskQuotaExceeded = 1295;

bool IsDiskFull(unsigned long Error) {
  return Error == ERROR_DISK_FULL || Error == ERROR_HANDLE_DISK_FULL || Error == DiskQuotaExceeded;
}

FailureCode StepDefault(HostStep Step) {
  switch (Step) {
    case HostStep::Opening: return FailureCode::FileNotFound;
    case HostStep::Listing: return FailureCode::PathNotFound;
    case HostStep::Reading: return FailureCode::DeviceIoError;
    case HostStep::Creating:
    // Leaves the switch for the shared return below, which also gives the function a result for a
    // value outside the enumeration.
    case HostStep::WritingOut: break;
  }
  return FailureCode::PathFileAccessError;
}

}  // namespace

HostRefusal RefusalOf(unsigned long Error, HostStep Step) {
  if (std::optional<HostRefusal> Device = DeviceRefusalOf(Error)) return *Device;
  const auto Plain = [](FailureCode Code) { return HostRefusal{Code, std::nullopt}; };
  switch (Error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_SHARING_BUFFER_EXCEEDED: return Plain(FailureCode::PermissionDenied);
    case ERROR_TOO_MANY_OPEN_FILES: return Plain(FailureCode::TooManyFiles);
    default: break;
  }
  if (IsDiskFull(Error) && Step == HostStep::WritingOut) return Plain(FailureCode::DiskFull);
  if (IsDiskFull(Error) && Step == HostStep::Creating) return Plain(FailureCode::TooManyFiles);
  // Stops before the path errors below, which have no meaning of their own once a file is open:
  // path not found while writing out gives PathFileAccessError, not PathNotFound.
  if (Step == HostStep::Reading || Step == HostStep::WritingOut) return Plain(StepDefault(Step));
  switch (Error) {
    case ERROR_ACCESS_DENIED: return Plain(FailureCode::PathFileAccessError);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY: return Plain(FailureCode::PathNotFound);
    default: return Plain(StepDefault(Step));
  }
}

}  // namespace quarnel
