#include "system/posix/refusals_posix.h"

#include <cerrno>
#include <optional>

namespace quarnel {
namespace {

constexpr std::int16_t WriteProtected = 0;
constexpr std::int16_t NotReady = 2;
constexpr std::int16_t MediaNotRecognised = 7;
constexpr std::int16_t GeneralFailure = 12;

constexpr HostRefusal Plain(FailureCode Code) { return {Code, std::nullopt}; }
// A device error on drive C: (the only disk).
constexpr HostRefusal OfDisk(FailureCode Code, std::int16_t DeviceError) {
  return {Code, DeviceError};
}

// The errors whose cause is the same whatever the program was doing: the
// disk's own trouble, a full disk, a refusal, the system's limits.
std::optional<HostRefusal> CauseOf(int Error) {
  switch (Error) {
    case EIO: return OfDisk(FailureCode::DeviceIoError, GeneralFailure);
    case ENOMEDIUM: return OfDisk(FailureCode::DiskNotReady, NotReady);
    case EMEDIUMTYPE: return OfDisk(FailureCode::DiskMediaError, MediaNotRecognised);
    case EROFS: return OfDisk(FailureCode::PermissionDenied, WriteProtected);
    case ENOSPC:  // A full disk, whether it lacks blocks or inodes.
    case EDQUOT: return Plain(FailureCode::DiskFull);
    case EACCES:
    case EPERM: return Plain(FailureCode::PathFileAccessError);
    case ETXTBSY:
    case EBUSY: return Plain(FailureCode::PermissionDenied);  // a sharing violation
    case EMFILE:
    case ENFILE: return Plain(FailureCode::TooManyFiles);
    default: return std::nullopt;
  }
}

HostRefusal OpeningRefusal(int Error) {
  switch (Error) {
    case EXDEV:  // A link that leads outside the root.
    case EISDIR:
    case ENXIO:  // A socket, or a device without its driver: no file.
      return Plain(FailureCode::PathFileAccessError);
    case ENOTDIR: return Plain(FailureCode::PathNotFound);
    default:  // ENOENT, ELOOP and whatever else refuses the opening.
      return Plain(FailureCode::FileNotFound);
  }
}

// Opening an existing file for writing or creating one.
HostRefusal CreatingRefusal(int Error) {
  switch (Error) {
    case ENOENT:
    case ENOTDIR: return Plain(FailureCode::PathNotFound);
    default:  // EISDIR, EXDEV, ELOOP (a link) and the rest: access denied.
      return Plain(FailureCode::PathFileAccessError);
  }
}

// A listing that cannot be read leaves the directory's files unreachable.
HostRefusal ListingRefusal(int Error) {
  if (Error == EXDEV) return Plain(FailureCode::PathFileAccessError);
  return Plain(FailureCode::PathNotFound);
}

HostRefusal ReadingRefusal(int Error) {
  if (Error == ENXIO || Error == ENODEV) return OfDisk(FailureCode::DeviceIoError, GeneralFailure);
  return Plain(FailureCode::DeviceIoError);
}

// Writing out a buffer, or the closing and naming that complete it.
HostRefusal WritingOutRefusal(int Error) {
  switch (Error) {
    case EFBIG: return Plain(FailureCode::DiskFull);  // a file size limit
    case ENXIO:
    case ENODEV: return OfDisk(FailureCode::DeviceIoError, GeneralFailure);
    default: return Plain(FailureCode::PathFileAccessError);
  }
}

}  // namespace

HostRefusal RefusalOf(int Error, HostStep Step) {
  if (const std::optional<HostRefusal> Cause = CauseOf(Error)) return *Cause;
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
