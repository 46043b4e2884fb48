/*
 * Runs the stream keyboard on a pipe and on /dev/zero to check when it counts its input as ended.
 */
#include "system/text/stream_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace quarnel {
namespace {

TEST(StreamKeyboard, TakesBytesAsKeysUntilTheInputEnds) {
  int Pipe[2];
  ASSERT_EQ(pipe(Pipe), 0);
  StreamKeyboard Keys(Pipe[0]);
  EXPECT_EQ(Keys.PollKey(), "");
  EXPECT_FALSE(Keys.Exhausted());
  ASSERT_EQ(write(Pipe[1], "a\nb", 3), 3);
  // With the write end closed, a read past the three bytes gives 0, which marks the end.
  close(Pipe[1]);
  EXPECT_EQ(Keys.PollKey(), "a");
  EXPECT_EQ(Keys.PollKey(), "\r") << "LF counts as Return";
  EXPECT_FALSE(Keys.Exhausted());
  EXPECT_EQ(Keys.PollKey(), "b");
  EXPECT_EQ(Keys.PollKey(), "");
  EXPECT_TRUE(Keys.Exhausted());
  Keys.AwaitKey(0.001);  // returns: nothing can come any more
  close(Pipe[0]);
}

TEST(StreamKeyboard, AnEndlessInputGivesOneKeyAtATime) {
  const int Zero = open("/dev/zero", O_RDONLY);
  ASSERT_GE(Zero, 0);
  StreamKeyboard Keys(Zero);
  // Returns because TakeWaitingBytes stops after one read of at most 256 bytes.
  EXPECT_EQ(Keys.PollKey(), std::string(1, '\0'));
  EXPECT_FALSE(Keys.Exhausted());
  close(Zero);
}

}  // namespace
}  // namespace quarnel
