/*
 * Compares device numbers, not paths, so the null device is known under any name it was opened by.
 */
#include "system/posix/null_device.h"

#include <sys/stat.h>

namespace quarnel {

bool IsNullDevice(int Descriptor) {
  struct stat Opened;
  struct stat Null;
  return fstat(Descriptor, &Opened) == 0 && S_ISCHR(Opened.st_mode) &&
         stat("/dev/null", &Null) == 0 && S_ISCHR(Null.st_mode) && Opened.st_rdev == Null.st_rdev;
}

}  // namespace quarnel
