#include "system/posix/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "system/break_signal.h"

namespace quarnel {
namespace {

// A pipe whose reader never reads: more than its room stays unwritten.
struct FullPipe {
  FullPipe() {
    EXPECT_EQ(pipe(Ends), 0);
    Room = static_cast<std::size_t>(fcntl(Ends[1], F_GETPIPE_SZ));
  }
  ~FullPipe() {
    for (const int End : Ends)
      if (End >= 0) close(End);
  }
  int Ends[2] = {-1, -1};
  std::size_t Room = 0;
};

// Once a stop has been requested a writer that waits gives up, whether its
// descriptor blocks (the stop's timer interrupts the write) or not (the
// wait for room ends), and says so; errno is as it was.
TEST(WriteAll, AStopEndsAWriteThatWaits) {
  for (const bool Blocking : {true, false}) {
    FullPipe Pipe;
    if (!Blocking) {
      ASSERT_EQ(fcntl(Pipe.Ends[1], F_SETFL, O_NONBLOCK), 0);
    }
    const std::string Bytes(Pipe.Room * 2, 'x');
    const BreakSignalWatch Watch;
    std::raise(SIGTERM);
    errno = ENOENT;
    const WriteOutcome Outcome = WriteAll(Pipe.Ends[1], Bytes);
    EXPECT_TRUE(Outcome.Stopped) << "blocking: " << Blocking;
    EXPECT_GE(Outcome.Unwritten, Pipe.Room) << "blocking: " << Blocking;
    EXPECT_EQ(errno, ENOENT);
  }
}

TEST(WriteAll, AFailedWriteGivesItsError) {
  FullPipe Pipe;
  close(Pipe.Ends[0]);  // the reader has gone
  Pipe.Ends[0] = -1;
  const auto Previous = std::signal(SIGPIPE, SIG_IGN);
  const WriteOutcome Gone = WriteAll(Pipe.Ends[1], "lost");
  std::signal(SIGPIPE, Previous);
  EXPECT_EQ(Gone.Unwritten, 4U);
  EXPECT_FALSE(Gone.Stopped);
  EXPECT_EQ(Gone.Error, EPIPE);
  EXPECT_EQ(WriteAll(-1, "nowhere").Error, EBADF);
  EXPECT_EQ(WriteAll(Pipe.Ends[1], "").Unwritten, 0U) << "nothing to write is all written";
}

}  // namespace
}  // namespace quarnel
