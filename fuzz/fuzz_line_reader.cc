// The line reader against a byte-at-a-time reading of its rules, over reads
// of every size and buffers of every size, with the default line ends and
// with today's.
#include <optional>
#include <string>
#include <vector>

#include "conversion/line_reader.h"
#include "fuzz/fuzz_input.h"
#include "system/failure.h"
#include "testing/fake_input_file.h"
#include "testing/reference_rules_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace quarnel;
  FuzzInput Input(Data, Size);
  const std::uint8_t BufferChoice = Input.Byte();
  const std::uint8_t ChunkChoice = Input.Byte();
  // The first byte is used twice: its lowest bit selects the line ends, and its whole value the
  // buffer size.
  const bool TodaysLineEnds = (BufferChoice & 1) != 0;
  // Below 200 the buffer is 1 to 32 bytes, so lines straddle its end often; 33, for example, gives
  // 2 bytes.
  const std::size_t BufferSize = BufferChoice >= 200 ? 64 * 1024 : 1u + BufferChoice % 32;
  const std::size_t Chunk = ChunkChoice >= 200 ? SIZE_MAX : 1u + ChunkChoice % 16;
  // The limit lies above 32,767 characters, so overlong lines can occur.
  const std::string File = Expand(Input.Rest(), 36000);

  const std::vector<reference::Line> Expected =
      TodaysLineEnds ? reference::TodaysLines(File) : reference::Lines(File);
  FakeInputFile Source(File, Chunk);
  LineReader Reader(Source, BufferSize);
  if (TodaysLineEnds) Reader.ReadTodaysLineEnds();
  // Starts with text in it, so a reader that appended instead of replacing would be noticed.
  std::string Line = "left over";
  for (const reference::Line& Want : Expected) {
    Require(!Reader.AtEnd(), "a line is left");
    Require(!Reader.AtEnd(), "looking at the end consumes nothing");
    try {
      Reader.ReadLine(Line);
    } catch (const Failure& Raised) {
      Require(Want.TooLong, "only an overlong line fails");
      Require(Raised.Code() == FailureCode::IllegalFunctionCall, "an overlong line is failure 5");
      // The comparison ends at the first overlong line; what the reader does after that failure is
      // not checked.
      return 0;
    }
    Require(!Want.TooLong, "an overlong line fails");
    Require(Line == Want.Text, "the line as the rules read it");
  }
  Require(Reader.AtEnd(), "no line is left after the last");
  return 0;
}
