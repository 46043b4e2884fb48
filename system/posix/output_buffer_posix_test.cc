#include "system/text/output_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "testing/temporary_file_fixture.h"

namespace quarnel {
namespace {

TEST(OutputBufferTest, KeepsOrderAcrossSmallAndOversizedWrites) {
  TemporaryFile File;
  ASSERT_TRUE(File.Opened());
  std::string Expected;
  {
    OutputBuffer Out(File.Descriptor(), 16);
    const std::string Pieces[] = {"abc", std::string(15, 'd'), std::string(40, 'e'), "f", "", "gh"};
    for (const std::string& Piece : Pieces) {
      Out.Write(Piece);
      Expected += Piece;
    }
    Out.Write("i");
    Expected += 'i';
    // No more than one buffer is held back, until the destructor flushes it.
    EXPECT_GE(File.Content().size() + 16, Expected.size());
  }
  EXPECT_EQ(File.Content(), Expected);
}

// A pipe left without blocking by whoever started the program, read slowly:
// the writer waits for its reader, and every row arrives, in order.
TEST(OutputBufferTest, ASlowReaderOfAPipeWithoutBlockingGetsEveryRow) {
  int Ends[2];
  ASSERT_EQ(::pipe(Ends), 0);
  ASSERT_EQ(fcntl(Ends[1], F_SETFL, O_NONBLOCK), 0);
  std::string Expected;
  for (int Row = 0; Row < 20000; ++Row) Expected += "ROW" + std::to_string(Row) + " Validated.\n";
  auto Reader = std::async(std::launch::async, [Fd = Ends[0]] {
    std::string Got;
    char Block[4096];
    ssize_t Count;
    while ((Count = ::read(Fd, Block, sizeof Block)) > 0) {
      Got.append(Block, static_cast<std::size_t>(Count));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return Got;
  });
  {
    OutputBuffer Out(Ends[1], 512);
    for (std::size_t At = 0; At < Expected.size(); At += 100) Out.Write(Expected.substr(At, 100));
  }
  ::close(Ends[1]);
  EXPECT_EQ(Reader.get(), Expected);
  ::close(Ends[0]);
}

TEST(OutputBufferTest, GoneReaderStopsWriting) {
  int Ends[2];
  ASSERT_EQ(::pipe(Ends), 0);
  ::close(Ends[0]);
  // SIGPIPE keeps its default action: were it raised, the test would die.
  {
    OutputBuffer Out(Ends[1]);
    Out.Write("lost");
    EXPECT_FALSE(Out.Stopped());
    Out.Flush();
    EXPECT_TRUE(Out.Stopped());
    Out.Write(std::string(100000, 'x'));  // dropped without a word
    Out.Flush();
  }
  sigset_t Pending;
  ::sigpending(&Pending);
  EXPECT_EQ(::sigismember(&Pending, SIGPIPE), 0);
  ::close(Ends[1]);
}

TEST(OutputBufferTest, OtherErrorsAreDroppedSilently) {
  OutputBuffer Out(-1);
  Out.Write("nowhere");
  Out.Flush();
  EXPECT_FALSE(Out.Stopped());
}

}  // namespace
}  // namespace quarnel
