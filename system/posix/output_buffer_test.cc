#include "system/output_buffer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "system/temporary_file_fixture.h"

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
