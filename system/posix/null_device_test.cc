#include "system/posix/null_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "testing/temporary_file_fixture.h"

namespace quarnel {
namespace {

// Only the null device itself counts: not another character device, a
// file, a pipe or a descriptor that is not open.
TEST(NullDeviceTest, OnlyTheNullDeviceIsOne) {
  const int Null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int Zero = open("/dev/zero", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(Null, 0);
  ASSERT_GE(Zero, 0);
  TemporaryFile File;
  int Pipe[2];
  ASSERT_EQ(pipe(Pipe), 0);
  EXPECT_TRUE(IsNullDevice(Null));
  EXPECT_FALSE(IsNullDevice(Zero));
  EXPECT_FALSE(IsNullDevice(File.Descriptor()));
  EXPECT_FALSE(IsNullDevice(Pipe[1]));
  close(Pipe[0]);
  close(Pipe[1]);
  close(Null);
  close(Zero);
  EXPECT_FALSE(IsNullDevice(Null));
}

}  // namespace
}  // namespace quarnel
