#include "system/posix/refusals_posix.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <set>

namespace quarnel {
namespace {

using enum HostStep;
using enum FailureCode;
constexpr HostStep EverySteps[] = {Opening, Creating, Listing, Reading, WritingOut};
const std::optional<std::int16_t> None;

// An error's cause reads the same whatever the program was doing.
TEST(PosixRefusals, ACauseHasOneCodeAtEveryStep) {
  const struct {
    int Error;
    HostRefusal Expected;
  } Causes[] = {
      {EIO, {DeviceIoError, 12}},
      {ENOMEDIUM, {DiskNotReady, 2}},
      {EMEDIUMTYPE, {DiskMediaError, 7}},
      {EROFS, {PermissionDenied, 0}},
      {ENOSPC, {DiskFull, None}},
      {EDQUOT, {DiskFull, None}},
      {EACCES, {PathFileAccessError, None}},
      {EPERM, {PathFileAccessError, None}},
      {EBUSY, {PermissionDenied, None}},
      {ETXTBSY, {PermissionDenied, None}},
      {EMFILE, {TooManyFiles, None}},
      {ENFILE, {TooManyFiles, None}},
  };
  for (const auto& Cause : Causes)
    for (const HostStep Step : EverySteps)
      EXPECT_EQ(RefusalOf(Cause.Error, Step), Cause.Expected)
          << Cause.Error << " at step " << static_cast<int>(Step);
}

TEST(PosixRefusals, TheRestReadsByTheStep) {
  struct Case {
    int Error;
    HostStep Step;
    HostRefusal Expected;
  };
  const Case Cases[] = {
      {ENOENT, Opening, {FileNotFound, None}},
      {ELOOP, Opening, {FileNotFound, None}},
      {ENOENT, Listing, {PathNotFound, None}},
      {ENOENT, Creating, {PathNotFound, None}},  // the output's folder gone
      {ENOTDIR, Opening, {PathNotFound, None}},
      {ENOTDIR, Creating, {PathNotFound, None}},
      {ENOTDIR, Listing, {PathNotFound, None}},
      {EXDEV, Opening, {PathFileAccessError, None}},  // a link that leads outside
      {EISDIR, Opening, {PathFileAccessError, None}},
      {ENXIO, Opening, {PathFileAccessError, None}},  // a socket
      {EISDIR, Creating, {PathFileAccessError, None}},
      {ELOOP, Creating, {PathFileAccessError, None}},  // an output through a link
      {EXDEV, Listing, {PathFileAccessError, None}},
      {EFBIG, WritingOut, {DiskFull, None}},  // a file size limit
      {EFBIG, Creating, {PathFileAccessError, None}},
      {ENXIO, Reading, {DeviceIoError, 12}},  // a device gone
      {ENXIO, WritingOut, {DeviceIoError, 12}},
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

// Over every errno the calls can return: a device error only for the
// disk's own trouble, a full disk only for a full disk or a size limit.
TEST(PosixRefusals, EveryErrnoNamesItsOwnCause) {
  const std::set<int> OfTheDevice = {EIO, ENOMEDIUM, EMEDIUMTYPE, EROFS, ENXIO, ENODEV};
  const std::set<int> Full = {ENOSPC, EDQUOT, EFBIG};
  const std::set<FailureCode> Known = {FileNotFound,   DeviceIoError,       DiskFull,
                                       TooManyFiles,   PermissionDenied,    DiskNotReady,
                                       DiskMediaError, PathFileAccessError, PathNotFound};
  for (int Error = 1; Error < 134; ++Error)
    for (const HostStep Step : EverySteps) {
      SCOPED_TRACE(std::to_string(Error) + " at step " + std::to_string(static_cast<int>(Step)));
      const HostRefusal Refusal = RefusalOf(Error, Step);
      EXPECT_TRUE(Known.count(Refusal.Code));
      EXPECT_TRUE(!Refusal.DeviceError || OfTheDevice.count(Error));
      EXPECT_TRUE(Refusal.Code != DiskFull || Full.count(Error));
      EXPECT_TRUE(Error == EFBIG || !Full.count(Error) || Refusal.Code == DiskFull);
    }
}

}  // namespace
}  // namespace quarnel
