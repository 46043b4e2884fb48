#include "conversion/failure_codes.h"

namespace quarnel {

std::string_view FailureText(FailureCode Code) {
  switch (Code) {
    case FailureCode::IllegalFunctionCall: return "Illegal function call";
    case FailureCode::OutOfStringSpace: return "Out of string space";
    case FailureCode::DeviceFault: return "Device fault";
    case FailureCode::FileNotFound: return "File not found";
    case FailureCode::BadFileMode: return "Bad file mode";
    case FailureCode::FileAlreadyOpen: return "File already open";
    case FailureCode::DeviceIoError: return "Device I/O error";
    case FailureCode::DiskFull: return "Disk full";
    case FailureCode::BadFileName: return "Bad file name";
    case FailureCode::TooManyFiles: return "Too many files";
    case FailureCode::DeviceUnavailable: return "Device unavailable";
    case FailureCode::PermissionDenied: return "Permission denied";
    case FailureCode::DiskNotReady: return "Disk not ready";
    case FailureCode::DiskMediaError: return "Disk-media error";
    case FailureCode::PathFileAccessError: return "Path/File access error";
    case FailureCode::PathNotFound: return "Path not found";
    case FailureCode::FeatureRemoved: return "Feature removed";
  }
  return "Unprintable error";
}

}  // namespace quarnel
