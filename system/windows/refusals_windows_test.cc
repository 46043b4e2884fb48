/*
 * Checks RefusalOf against a table of Windows errors, each paired with a step and the exact
 * refusal expected. Several errors appear under more than one step, because the step can change
 * the code: a missing file is FileNotFound when opening but PathNotFound when listing. Nothing
 * here touches a disk, as the errors are passed in as plain numbers.
 */
#include "system/windows/refusals_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

namespace quarnel {
namespace {

// The names of both enumerations are brought into the test, so that a row reads as error, step and
// expected result.
TEST(WindowsRefusals, EachWindowsReasonHasItsCode) {
  using enum HostStep;
  using enum FailureCode;
  struct Case {
    unsigned long Error;
    HostStep Step;
    // Code and device number are compared together, which tells apart rows with the same code: a
    // CRC error while reading gives DeviceIoError with 4, an invalid function gives DeviceIoError
    // with no number.
    HostRefusal Expected;
  };
  // Stands for a refusal without a device number; the write-protect rows expect 0 instead, which
  // is not the same.
  const std::optional<std::int16_t> None;
  // A new mapping in RefusalOf needs a row here, and one more for a step that treats the error
  // differently, as with a full disk when creating and when writing out.
  const Case Cases[] = {
      {ERROR_FILE_NOT_FOUND, Opening, {FileNotFound, None}},
      {ERROR_FILE_NOT_FOUND, Listing, {PathNotFound, None}},
      {ERROR_PATH_NOT_FOUND, Opening, {PathNotFound, None}},
      {ERROR_PATH_NOT_FOUND, Creating, {PathNotFound, None}},
      {ERROR_DIRECTORY, Listing, {PathNotFound, None}},
      {ERROR_ACCESS_DENIED, Opening, {PathFileAccessError, None}},
      {ERROR_ACCESS_DENIED, Creating, {PathFileAccessError, None}},
      {ERROR_ACCESS_DENIED, Listing, {PathFileAccessError, None}},
      {ERROR_ACCESS_DENIED, WritingOut, {PathFileAccessError, None}},
      {ERROR_SHARING_VIOLATION, Opening, {PermissionDenied, None}},
      {ERROR_LOCK_VIOLATION, Reading, {PermissionDenied, None}},
      {ERROR_LOCK_VIOLATION, WritingOut, {PermissionDenied, None}},
      {ERROR_TOO_MANY_OPEN_FILES, Opening, {TooManyFiles, None}},
      {ERROR_TOO_MANY_OPEN_FILES, Listing, {TooManyFiles, None}},
      {ERROR_DISK_FULL, WritingOut, {DiskFull, None}},
      {ERROR_HANDLE_DISK_FULL, WritingOut, {DiskFull, None}},
      {1295, WritingOut, {DiskFull, None}},               // a disk quota exceeded
      {ERROR_DISK_FULL, Creating, {TooManyFiles, None}},  // no room for the new entry
      {ERROR_NOT_READY, Opening, {DiskNotReady, 2}},
      {ERROR_NOT_READY, WritingOut, {DiskNotReady, 2}},
      {ERROR_WRITE_PROTECT, Creating, {PermissionDenied, 0}},
      {ERROR_WRITE_PROTECT, WritingOut, {PermissionDenied, 0}},
      {ERROR_BAD_UNIT, Opening, {DeviceUnavailable, 1}},
      {ERROR_CRC, Reading, {DeviceIoError, 4}},
      {ERROR_SECTOR_NOT_FOUND, Reading, {DeviceIoError, 8}},
      {ERROR_UNRECOGNIZED_MEDIA, Listing, {DiskMediaError, 7}},
      {ERROR_WRITE_FAULT, WritingOut, {DeviceFault, 10}},
      {ERROR_READ_FAULT, Reading, {DeviceIoError, 11}},
      {ERROR_GEN_FAILURE, Opening, {DeviceIoError, 12}},
      {ERROR_IO_DEVICE, WritingOut, {DeviceIoError, 12}},
      // What a step's own list leaves out.
      {ERROR_INVALID_NAME, Opening, {FileNotFound, None}},
      {ERROR_CANT_RESOLVE_FILENAME, Opening, {FileNotFound, None}},
      {ERROR_FILE_EXISTS, Creating, {PathFileAccessError, None}},
      {ERROR_INVALID_NAME, Listing, {PathNotFound, None}},
      {ERROR_INVALID_FUNCTION, Reading, {DeviceIoError, None}},
      {ERROR_PATH_NOT_FOUND, WritingOut, {PathFileAccessError, None}},
  };
  // A mismatch does not end the loop, so one run reports every wrong row, named by its error and
  // step.
  for (const Case& Each : Cases)
    EXPECT_EQ(RefusalOf(Each.Error, Each.Step), Each.Expected)
        << Each.Error << " at step " << static_cast<int>(Each.Step);
}

}  // namespace
}  // namespace quarnel
