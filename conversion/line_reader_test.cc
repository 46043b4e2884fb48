/*
 * Tests the line reader by reading whole files from memory and comparing the lines that come out,
 * first under the default line ends and then under today's. Tables of small files fix each rule
 * for CR, LF, NUL, Ctrl-Z and the byte order mark, and random files are checked against a separate
 * reference reading. ReadAll carries these comparisons, and each is repeated for several chunk and
 * buffer sizes, since the lines may not depend on where a read happens to stop. The length limit
 * and the stop check drive a reader directly, because there the reading ends by an exception.
 */
#include "conversion/line_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "system/failure.h"
#include "testing/failure_of_fixture.h"
#include "testing/fake_input_file.h"
#include "testing/reference_rules_fixture.h"

namespace quarnel {
namespace {

std::vector<std::string> ReadAll(const std::string& Bytes, std::size_t Chunk,
                                 std::size_t BufferSize, bool TodaysLineEnds = false) {
  FakeInputFile File(Bytes, Chunk);
  LineReader Reader(File, BufferSize);
  // Must come before the first AtEnd, which may already fill the buffer and would then look at the
  // file's start under the default rules.
  if (TodaysLineEnds) Reader.ReadTodaysLineEnds();
  std::vector<std::string> Lines;
  std::string Line;
  // AtEnd runs before every line, so it must consume nothing of the line that follows; a lone NUL
  // still counts as a byte left and gives one empty line.
  while (!Reader.AtEnd()) {
    Reader.ReadLine(Line);
    Lines.push_back(Line);
  }
  EXPECT_EQ(Reader.LinesRead(), Lines.size()) << "the count of lines, which failures name";
  bool HeldLineFeed = false;
  // An LF can be in a returned line only if the reader stored it, so the flag must agree with a
  // search of the lines: "a\nb\nc\n" sets it by default and leaves it unset with today's line
  // ends.
  for (const std::string& Read : Lines)
    HeldLineFeed = HeldLineFeed || Read.find('\n') != std::string::npos;
  EXPECT_EQ(Reader.StoredLineFeed(), HeldLineFeed);
  return Lines;
}

using namespace std::string_literals;

TEST(LineReader, SplitsLinesByTheirEnds) {
  // A literal is split after a hex escape where the next letter would be read as another hex
  // digit, as in "\x1A" "a". The s suffix keeps the bytes after an embedded NUL.
  const struct {
    std::string Bytes;
    std::vector<std::string> Lines;
  } Cases[] = {
      {"", {}},
      {"\x1A"
       "a\r\n",
       {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\n\rb\r", {"a\n\rb"}},            // CR after a stored LF is stored too
      {"a\n\n\rb\rc", {"a\n\n\rb", "c"}},  // ... also after a run of them
      {"a\nb\nc\n", {"a\nb\nc\n"}},        // LF-only file: one record
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\r\nb\r", {"a\n\r\nb"}},  // the LF after a stored CR is stored
      {"a\0b\r\0\nc"s, {"ab", "c"}},
      {"\0"s, {""}},
      {"a\x1A"
       "b\r\nc",
       {"a"}},
      {"a\r\n\x1A\r\nb", {"a"}},
      {"a\r\x1A", {"a"}},
      {"\t\x7F\xFF\x01 x\r\n", {"\t\x7F\xFF\x01 x"}},
  };
  // A buffer of one byte parts every CR from its LF, so the reader has to remember across fills
  // what it met; the large sizes take each case in one piece.
  for (const auto& Case : Cases)
    for (std::size_t Chunk : {1u, 2u, 3u, 1000u})
      for (std::size_t BufferSize : {1u, 2u, 64u * 1024u})
        EXPECT_EQ(ReadAll(Case.Bytes, Chunk, BufferSize), Case.Lines)
            << testing::PrintToString(Case.Bytes) << " chunk " << Chunk << " buffer " << BufferSize;
}

TEST(LineReader, WithTodaysLineEndsEndsALineAtEveryBreakAndSkipsTheMark) {
  const struct {
    std::string Bytes;
    std::vector<std::string> Lines;
  } Cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\0\nb"s, {"a", "b"}},
      {"a\n\n", {"a", ""}},
      {"\xEF\xBB\xBF"
       "a\r\n",
       {"a"}},
      {"\xEF\0\xBB\xBF"
       "a"s,
       {"a"}},
      {"\xEF\xBB\xBF", {}},
      {"\0"s, {""}},  // a NUL is a byte left: one empty line, as by default
      {"\xEF\xBB\xBF\0"s, {""}},
      {"\0\xEF"s, {"\xEF"}},
      {"\xEF\xBB\xBF\x1A"
       "a",
       {}},
      {"\xEF\xBB"
       "a\n",
       {"\xEF\xBB"
        "a"}},
      {"\xEF\xBB\x1A"
       "a",
       {"\xEF\xBB"}},
      {"\xEF\n", {"\xEF"}},
      {"a\xEF\xBB\xBF\n", {"a\xEF\xBB\xBF"}},
      {"x\n\xEF\xBB\xBF"
       "b",
       {"x",
        "\xEF\xBB\xBF"
        "b"}},
  };
  for (const auto& Case : Cases)
    for (std::size_t Chunk : {1u, 2u, 1000u})
      for (std::size_t BufferSize : {1u, 2u, 64u * 1024u})
        EXPECT_EQ(ReadAll(Case.Bytes, Chunk, BufferSize, true), Case.Lines)
            << testing::PrintToString(Case.Bytes) << " chunk " << Chunk << " buffer " << BufferSize;
}

// Runs of plain text of any length between bytes that matter or nearly do,
// so that the special bytes fall at every place of a word of eight.
TEST(LineReader, AgreesWithTheLiteralReadingOnRandomFiles) {
  // The length is given because the first byte is a NUL, at which the string would otherwise end.
  const std::string Bytes(
      "\0\t\n\r\x1A\x1F \x7F\x80\xFF"
      "ab",
      12);
  // The fixed seed makes every run test the same files, so a failure can be repeated.
  std::minstd_rand Random(4);
  for (int Round = 0; Round < 1000; ++Round) {
    std::string File;
    for (auto Piece = Random() % 12; Piece > 0; --Piece) {
      File.append(Random() % 20, 'x');
      File += Bytes[Random() % Bytes.size()];
    }
    // Puts the first one, two or three bytes of the mark in front of about a quarter of the files,
    // so that broken marks, whose bytes belong to the first line, are tried as well as whole ones.
    if (Random() % 4 == 0) File.insert(0, "\xEF\xBB\xBF", 1 + Random() % 3);
    std::vector<std::string> Expected;
    for (const reference::Line& Line : reference::Lines(File)) Expected.push_back(Line.Text);
    std::vector<std::string> ExpectedToday;
    for (const reference::Line& Line : reference::TodaysLines(File))
      ExpectedToday.push_back(Line.Text);
    for (std::size_t Chunk : {1u, 7u, 1000u})
      for (std::size_t BufferSize : {3u, 16u, 64u * 1024u}) {
        ASSERT_EQ(ReadAll(File, Chunk, BufferSize), Expected)
            << testing::PrintToString(File) << " chunk " << Chunk << " buffer " << BufferSize;
        ASSERT_EQ(ReadAll(File, Chunk, BufferSize, true), ExpectedToday)
            << testing::PrintToString(File) << " chunk " << Chunk << " buffer " << BufferSize;
      }
  }
}

TEST(LineReader, ReadsLinesUpToTheLimitAndRefusesLonger) {
  const std::string Longest(MaximumLineLength, 'x');
  // Lines that span several fills of the buffer, and lines that lie in one.
  for (const std::size_t BufferSize : {1024u, 64u * 1024u}) {
    EXPECT_EQ(ReadAll(Longest + "\r\nend", 4096, BufferSize),
              (std::vector<std::string>{Longest, "end"}));
    // These 32,770 bytes fit in the buffer of 64 KiB at once but need many fills of the one of
    // 1,024.
    EXPECT_EQ(ReadAll("a\r\n" + Longest + "\n", 1u << 20, BufferSize, true),
              (std::vector<std::string>{"a", Longest}));
    // NULs and the dropped LF do not count towards the limit.
    EXPECT_EQ(ReadAll(Longest + "\0\r\n"s, 4096, BufferSize), std::vector<std::string>{Longest});

    for (const char* End : {"\r\n", "\n"}) {
      // The short line in front makes the failing line the second, so the count checked below
      // shows that a line is counted even when its reading raises.
      const std::string TooLong = "a\r\n" + Longest + "y" + End;
      FakeInputFile File(TooLong, 1u << 20);
      LineReader Reader(File, BufferSize);
      Reader.ReadTodaysLineEnds();
      std::string Line;
      Reader.ReadLine(Line);
      EXPECT_EQ(FailureOf([&] { Reader.ReadLine(Line); }), FailureCode::IllegalFunctionCall)
          << "a line of 32,767 characters, buffer " << BufferSize;
      EXPECT_EQ(Reader.LinesRead(), 2u) << "the line that raised is the one counted";
    }
  }
}

// The stop check runs before every read, so a line that never ends (NULs
// after a CR included) cannot hold a stop request back.
TEST(LineReader, LooksForAStopBeforeEveryRead) {
  struct Stopped {};
  // In the second file the NULs follow a line-ending CR, where the reader is still looking for an
  // LF to consume.
  for (const std::string& Bytes :
       {std::string(1 << 20, '\0'), "a\r" + std::string(1 << 20, '\0')}) {
    FakeInputFile File(Bytes, 4096);
    LineReader Reader(File, 1024);
    int Checks = 0;
    Reader.BeforeEachRead([&Checks] {
      // A hundred reads of at most 1,024 bytes cover about a tenth of the file, so the throw comes
      // while NULs are still being skipped.
      if (++Checks == 100) throw Stopped{};
    });
    std::string Line;
    // Two calls, as the first may return "a" before the run of NULs is read; the throw may come
    // from either.
    EXPECT_THROW(
        {
          Reader.ReadLine(Line);
          Reader.ReadLine(Line);
        },
        Stopped);
    EXPECT_EQ(Checks, 100);
  }
}

}  // namespace
}  // namespace quarnel
