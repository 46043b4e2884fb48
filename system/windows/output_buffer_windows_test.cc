// The output buffer on Windows, through a real pipe: the writer of a
// redirected standard output and of the transcript.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "system/text/output_buffer.h"
#include "system/text/transcript_display.h"
#include "testing/windows/pipe_fixture.h"

namespace quarnel {
namespace {

TEST(WindowsOutputBufferTest, KeepsOrderAndStopsWhenTheReaderHasGone) {
  TestPipe Pipe;
  {
    OutputBuffer Out(Pipe.WriteDescriptor(), 8);
    Out.Write("abc");
    Out.Write("d");
    EXPECT_EQ(Pipe.Take(), "") << "buffered until it fills or is flushed";
    Out.Write("efghijklmnop");  // more than the buffer: straight through, after what was held
    EXPECT_EQ(Pipe.Take(), "abcdefghijklmnop");
    Out.Write("q");
    Out.Flush();
    EXPECT_EQ(Pipe.Take(), "q");
    Pipe.CloseReader();
    Out.Write("lost");
    Out.Flush();
    EXPECT_TRUE(Out.Stopped());
  }
}

TEST(WindowsOutputBufferTest, TheTranscriptGoesOutAsUtf8) {
  TestPipe Pipe;
  {
    OutputBuffer Out(Pipe.WriteDescriptor());
    TranscriptDisplay Transcript(Out);
    CellRow Row{};
    const std::string Text = " \xEC Caf\x82 \xB0";
    for (std::size_t Column = 0; Column < Text.size(); ++Column)
      Row[Column].Character = static_cast<std::uint8_t>(Text[Column]);
    Transcript.RowLeft(Row);
    Out.Flush();
  }
  EXPECT_EQ(Pipe.Take(), " \xE2\x88\x9E Caf\xC3\xA9 \xE2\x96\x91\n");
}

}  // namespace
}  // namespace quarnel
