#include "system/posix/refusals_posix.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

namespace quarnel {
namespace {

TEST(PosixRefusals, EachPosixReasonHasItsCode) {
  using enum HostStep;
  using enum FailureCode;
  struct Case {
    int Error;
    HostStep Step;
    HostRefusal Expected;
  };
  const std::optional<std::int16_t> None;
  const Case Cases[] = {
      {ENOENT, Opening, {FileNotFound, None}},
      {ELOOP, Opening, {FileNotFound, None}},
      {ENOENT, Listing, {PathNotFound, None}},
      {ENOENT, Creating, {PathFileAccessError, None}},
      {ENOTDIR, Opening, {PathNotFound, None}},
      {ENOTDIR, Creating, {PathNotFound, None}},
      {ENOTDIR, Listing, {PathNotFound, None}},
      {EACCES, Opening, {PathFileAccessError, None}},
      {EPERM, Opening, {PathFileAccessError, None}},
      {EXDEV, Opening, {PathFileAccessError, None}},  // a link that leads outside
      {EISDIR, Opening, {PathFileAccessError, None}},
      {ENXIO, Opening, {PathFileAccessError, None}},  // a socket
      {EACCES, Creating, {PathFileAccessError, None}},
      {EISDIR, Creating, {PathFileAccessError, None}},
      {ELOOP, Creating, {PathFileAccessError, None}},  // an output through a link
      {EACCES, Listing, {PathFileAccessError, None}},
      {EXDEV, Listing, {PathFileAccessError, None}},
      {EACCES, WritingOut, {PathFileAccessError, None}},
      {EBUSY, Opening, {PermissionDenied, None}},
      {ETXTBSY, Opening, {PermissionDenied, None}},
      {ETXTBSY, Creating, {PermissionDenied, None}},
      {EMFILE, Opening, {TooManyFiles, None}},
      {ENFILE, Opening, {TooManyFiles, None}},
      {EMFILE, Creating, {TooManyFiles, None}},
      {EMFILE, Listing, {TooManyFiles, None}},
      {EMFILE, WritingOut, {PathFileAccessError, None}},
      {ENOSPC, Creating, {DiskFull, None}},  // no inode for the new entry
      {EDQUOT, Creating, {DiskFull, None}},
      {ENOSPC, WritingOut, {DiskFull, None}},
      {EDQUOT, WritingOut, {DiskFull, None}},
      {EFBIG, WritingOut, {DiskFull, None}},  // a file size limit
      {EFBIG, Creating, {PathFileAccessError, None}},
      {EROFS, Creating, {PermissionDenied, 0}},
      {EROFS, WritingOut, {PermissionDenied, 0}},
      {EROFS, Opening, {FileNotFound, None}},
      {EIO, Opening, {DeviceIoError, 12}},
      {EIO, Creating, {DeviceIoError, 12}},
      {EIO, Listing, {DeviceIoError, 12}},
      {EIO, Reading, {DeviceIoError, 12}},
      {EIO, WritingOut, {DeviceIoError, 12}},
      // What a step's own list leaves out.
      {EINVAL, Opening, {FileNotFound, None}},
      {EINVAL, Creating, {PathFileAccessError, None}},
      {EINVAL, Listing, {PathNotFound, None}},
      {EINVAL, Reading, {DeviceIoError, None}},
      {EISDIR, Reading, {DeviceIoError, None}},
      {EINVAL, WritingOut, {PathFileAccessError, None}},
  };
  for (const Case& Each : Cases)
    EXPECT_EQ(RefusalOf(Each.Error, Each.Step), Each.Expected)
        << Each.Error << " at step " << static_cast<int>(Each.Step);
}

}  // namespace
}  // namespace quarnel
