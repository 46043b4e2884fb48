// The keys of a redirected standard input on Windows, through a real pipe.

#include <gtest/gtest.h>

#include <string>

#include "system/text/stream_keyboard.h"
#include "testing/windows/pipe_fixture.h"

namespace quarnel {
namespace {

TEST(WindowsStreamKeyboardTest, BytesOfAPipeAreTheKeysUntilItsWriterHasGone) {
  TestPipe Pipe;
  StreamKeyboard Keys(Pipe.ReadDescriptor());
  EXPECT_EQ(Keys.PollKey(), "") << "nothing waits: no key, and no blocking";
  EXPECT_FALSE(Keys.Exhausted());
  // Three keys arrive in one write; each poll hands out one and the others stay for later polls.
  Pipe.Send("a\nb");
  EXPECT_EQ(Keys.PollKey(), "a");
  EXPECT_EQ(Keys.PollKey(), "\r") << "LF is Return";
  EXPECT_EQ(Keys.PollKey(), "b");
  EXPECT_EQ(Keys.PollKey(), "");
  Pipe.Send("c");
  Pipe.CloseWriter();
  // "c" is still in the pipe after its writer has closed, and PeekNamedPipe goes on succeeding
  // until the pipe is drained.
  EXPECT_FALSE(Keys.Exhausted()) << "what was sent before the end still comes";
  EXPECT_EQ(Keys.PollKey(), "c");
  EXPECT_TRUE(Keys.Exhausted());
  EXPECT_TRUE(Keys.Redirected());
}

}  // namespace
}  // namespace quarnel
