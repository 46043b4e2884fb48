#include "system/posix/refusals_posix.h"

#include <cerrno>

namespace quarnel {
namespace {

constexpr std::int16_t WriteProtected = 0;
constexpr std::int16_t GeneralFailure = 12;

constexpr HostRefusal Plain(FailureCode Code) { return {Code, std::nullopt}; }
// A device error on drive C: (the only disk).
constexpr HostRefusal OfDisk(FailureCode Code, std::int16_t DeviceError) {
  return {Code, DeviceError};
}

HostRefusal OpeningRefusal(int Error) {
  switch (Error) {
    case EACCES:
    case EPERM:
    case EXDEV:  // A link that leads outside the root.
    case EISDIR:
    case ENXIO:  // A socket, or a device without its driver: no file.
      return Plain(FailureCode::PathFileAccessError);
    case EMFILE:
    case ENFILE: return Plain(FailureCode::TooManyFiles);
    case ENOTDIR: return Plain(FailureCode::PathNotFound);
    case ETXTBSY:
    case EBUSY: return Plain(FailureCode::PermissionDenied);
    case EIO: return OfDisk(FailureCode::DeviceIoError, GeneralFailure);
    default:  // ENOENT, ELOOP and whatever else refuses the opening.
      return Plain(FailureCode::FileNotFound);
  }
}

// Opening an existing file for writing or creating one.
HostRefusal CreatingRefusal(int Error) {
  switch (Error) {
    case EMFILE:
    case ENFILE: return Plain(FailureCode::TooManyFiles);
    case ENOSPC:  // A full disk, whether it lacks blocks or inodes.
    case EDQUOT: return Plain(FailureCode::DiskFull);
    case EROFS: return OfDisk(FailureCode::PermissionDenied, WriteProtected);
    case ETXTBSY:
    case EBUSY: return Plain(FailureCode::PermissionDenied);
    case EIO: return OfDisk(FailureCode::DeviceIoError, GeneralFailure);
    case ENOTDIR: return Plain(FailureCode::PathNotFound);
    default:  // EACCES, EPERM, EISDIR, EXDEV, ELOOP (a link) and the rest: access denied.
      return Plain(FailureCode::PathFileAccessError);
  }
}

// A listing that cannot be read leaves the directory's files unreachable.
HostRefusal ListingRefusal(int Error) {
  switch (Error) {
    case EACCES:
    case EPERM:
    case EXDEV: return Plain(FailureCode::PathFileAccessError);
    case EMFILE:
    case ENFILE: return Plain(FailureCode::TooManyFiles);
    case EIO: return OfDisk(FailureCode::DeviceIoError, GeneralFailure);
    default: return Plain(FailureCode::PathNotFound);
  }
}

HostRefusal ReadingRefusal(int Error) {
  if (Error == EIO) return OfDisk(FailureCode::DeviceIoError, GeneralFailure);
  return Plain(FailureCode::DeviceIoError);
}

// Writing out a buffer, or the closing that completes it.
HostRefusal WritingOutRefusal(int Error) {
  switch (Error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Plain(FailureCode::DiskFull);
    case EROFS: return OfDisk(FailureCode::PermissionDenied, WriteProtected);
    case EIO: return OfDisk(FailureCode::DeviceIoError, GeneralFailure);
    default: return Plain(FailureCode::PathFileAccessError);
  }
}

}  // namespace

HostRefusal RefusalOf(int Error, HostStep Step) {
  switch (Step) {
    case HostStep::Opening: return OpeningRefusal(Error);
    case HostStep::Creating: return CreatingRefusal(Error);
    case HostStep::Listing: return ListingRefusal(Error);
    case HostStep::Reading: return ReadingRefusal(Error);
    case HostStep::WritingOut: break;
  }
  return WritingOutRefusal(Error);
}

}  // namespace quarnel
