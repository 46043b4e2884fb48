#include "system/dos/file_write_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarnel {
namespace {

constexpr std::size_t Capacity = FileWriteBuffer::Capacity;

// A line of the test: Front and Back, each given by its length.
struct Line {
  std::size_t Front;
  std::size_t Back;
};

// What a buffer handed out, in order, each with the number of the line
// being added at that moment, and what it still holds.
struct Handed {
  std::vector<std::pair<std::size_t, std::string>> WrittenOut;
  std::string Held;

  bool operator==(const Handed&) const = default;
};

// Bytes that tell their place in the run apart, so that a piece written in
// the wrong place or twice shows.
std::string Piece(std::size_t Length, std::size_t& Made) {
  std::string Bytes(Length, '\0');
  for (char& Byte : Bytes) Byte = static_cast<char>('a' + Made++ % 23);
  return Bytes;
}

// Adds every line, whole when AsLines, else as its three pieces one by one.
Handed AddAll(const std::vector<Line>& Lines, bool AsLines) {
  FileWriteBuffer Buffer;
  Handed Result;
  std::size_t Adding = 0;
  auto WriteOut = [&] {
    Result.WrittenOut.emplace_back(Adding, Buffer.Held());
    Buffer.Empty();
  };
  std::size_t Made = 0;
  for (const Line& Each : Lines) {
    const std::string Front = Piece(Each.Front, Made);
    const std::string Back = Piece(Each.Back, Made);
    // An empty piece as the writers pass it: a view with no data.
    const std::string_view FrontView = Front.empty() ? std::string_view() : Front;
    const std::string_view BackView = Back.empty() ? std::string_view() : Back;
    if (AsLines) {
      Buffer.AddLine(FrontView, BackView, WriteOut);
    } else {
      Buffer.Add(FrontView, WriteOut);
      Buffer.Add(BackView, WriteOut);
      Buffer.Add("\r\n", WriteOut);
    }
    ++Adding;
  }
  Result.Held = Buffer.Held();
  return Result;
}

TEST(FileWriteBuffer, ALineGoesOutAsItsThreePiecesWouldWhereverTheBufferEnds) {
  // After a first line that leaves Room bytes free, a line of 13 + 5 + CR LF
  // fits, fills the buffer exactly or meets its end in the front, the back,
  // or between CR and LF; a line of more than two buffers crosses two ends.
  for (std::size_t Room = 0; Room <= 24; ++Room) {
    for (const Line& Next :
         {Line{13, 5}, Line{0, 18}, Line{18, 0}, Line{0, 0}, Line{13, 2 * Capacity + 7}}) {
      const std::vector<Line> Lines = {{0, Capacity - Room - 2}, Next, {13, 30}};
      const Handed Whole = AddAll(Lines, true);
      EXPECT_TRUE(Whole == AddAll(Lines, false))
          << Room << " free, " << Next.Front << "+" << Next.Back;
      for (const auto& Out : Whole.WrittenOut) EXPECT_EQ(Out.second.size(), Capacity);
    }
  }
}

TEST(FileWriteBuffer, ManyLinesOfAnyLengthGoOutAsTheirPiecesWould) {
  std::uint32_t Seed = 2024;
  auto Next = [&Seed](std::uint32_t Below) {
    Seed = Seed * 1664525u + 1013904223u;
    return (Seed >> 8) % Below;
  };
  std::vector<Line> Lines;
  Lines.reserve(20000);
  for (int Count = 0; Count < 20000; ++Count)
    Lines.push_back({Next(2) == 0 ? 0u : 13u, Next(50) == 0 ? Next(40000) : Next(60)});
  const Handed Whole = AddAll(Lines, true);
  EXPECT_GT(Whole.WrittenOut.size(), 10u);
  EXPECT_TRUE(Whole == AddAll(Lines, false));
}

}  // namespace
}  // namespace quarnel
