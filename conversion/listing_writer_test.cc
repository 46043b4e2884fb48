/*
 * Checks how a listing entry is broken into lines, by exact examples, by random texts compared
 * with simpler ways to find the same breaks, and by a whole run that fails while it writes.
 * WriteEntry hands back the bytes that a new writer puts into a fake file, so no entry sees what
 * another left behind. The random texts come from TextDraws with fixed seeds, so a failing text
 * comes up again on the next run. The break by bytes is held against a plain search, and the break
 * by columns in turn against the break by bytes.
 */
#include "conversion/listing_writer.h"

#include "conversion/listing_columns.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/fake_output_file.h"
#include "testing/reference_rules_fixture.h"
#include "testing/run_fixture.h"

namespace quarnel {
namespace {

// Stands before each line of an entry but the first. The limit of 45 counts the body after it, so
// a full continuation line is 58 characters long.
const std::string Indent(13, ' ');
// One word longer than a line. Its letters run in order, so a split at the wrong place shows in
// the comparison.
const std::string Letters52 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::string Repeat(char C, std::size_t Count) { return std::string(Count, C); }
// The digits count up and start again after 9, so a lost or doubled byte changes the text, which a
// run of one letter would show by its length alone.
std::string Digits(std::size_t Count) {
  std::string Text;
  for (std::size_t I = 0; I < Count; ++I) Text += static_cast<char>('0' + I % 10);
  return Text;
}

// The bytes written, beside the writer's own count of lines, so that a test can hold one against
// the other.
struct Written {
  std::string Listing;
  std::uint64_t Lines;
};

Written WriteEntry(const std::string& Line) {
  FakeOutputFile FilesBbs;
  ListingWriter Writer(FilesBbs);
  Writer.WriteListingEntry(Line);
  return {FilesBbs.Written, Writer.RecordsWritten()};
}

TEST(ListingWriter, WrapsEntriesAt45Characters) {
  const std::string Digits40 = Digits(40);
  // The space after a word belongs to the line that the word ends. "NAME " and 40 digits are 45
  // characters and stay together; one more space makes 46, so the line breaks after "NAME ". With
  // 39 digits and three spaces, the first space is character 45 and the other two go to a line of
  // 13 + 2 = 15 spaces. Only a last word, with no space after it, may run past the limit.
  const struct {
    const char* What;
    std::string Line;
    std::string Listing;
  } Cases[] = {
      {"an ordinary description",
       "TOOLS.ZIP A set of small tools for copying, moving and sorting files on floppy disks, "
       "with help texts.",
       TextLines({"TOOLS.ZIP A set of small tools for copying, ",
                  Indent + "moving and sorting files on floppy disks, ",
                  Indent + "with help texts."})},
      {"a long word in the middle is split after 45 letters",
       "LIST.TXT " + Letters52 + " is the index",
       TextLines({"LIST.TXT ", Indent + Letters52.substr(0, 45),
                  Indent + Letters52.substr(45) + " is the index"})},
      {"a long last word is written whole", "LIST.TXT Index of file names: " + Letters52,
       TextLines({"LIST.TXT Index of file names: ", Indent + Letters52})},
      {"45 characters stay one line", "NAME " + Digits40, TextLines({"NAME " + Digits40})},
      {"a short entry keeps its case and trailing space", "readme.txt ",
       TextLines({"readme.txt "})},
      {"46 characters give two lines", "NAME " + Digits(41),
       TextLines({"NAME ", Indent + Digits(41)})},
      {"the space after a word counts", "NAME " + Digits40 + " x",
       TextLines({"NAME ", Indent + Digits40 + " x"})},
      {"a trailing space counts", "NAME " + Digits40 + " ",
       TextLines({"NAME ", Indent + Digits40 + " "})},
      {"trailing spaces give a line of spaces", "NAME " + Digits(39) + "   ",
       TextLines({"NAME " + Digits(39) + " ", Repeat(' ', 15)})},
      {"a first word of 44 letters", Repeat('a', 44) + " " + Repeat('b', 10),
       TextLines({Repeat('a', 44) + " ", Indent + Repeat('b', 10)})},
      {"a first word of 45 letters", Repeat('a', 45) + " " + Repeat('b', 10),
       TextLines({Repeat('a', 45), Indent + " " + Repeat('b', 10)})},
      {"a first word of 46 letters", Repeat('a', 46) + " " + Repeat('b', 10),
       TextLines({Repeat('a', 45), Indent + "a " + Repeat('b', 10)})},
      {"a first word of 100 letters", Repeat('a', 100) + " x",
       TextLines({Repeat('a', 45), Indent + Repeat('a', 45), Indent + Repeat('a', 10) + " x"})},
      {"runs of spaces stay where they fall", "NAME" + Repeat(' ', 60) + "x",
       TextLines({"NAME" + Repeat(' ', 41), Indent + Repeat(' ', 19) + "x"})},
      {"tabs are word characters",
       "NAME " + Repeat('\t', 3) + "tab\tseparated\twords\tof\ta\tlong\tdescription",
       TextLines({"NAME ",
                  Indent + Repeat('\t', 3) + "tab\tseparated\twords\tof\ta\tlong\tdescription"})},
      {"control bytes are written unchanged",
       "F.TXT line\rbreak\nand\x1A\x7F\xFF more words to pass 45 more",
       TextLines({"F.TXT line\rbreak\nand\x1A\x7F\xFF more words to pass ", Indent + "45 more"})},
  };
  for (const auto& Case : Cases) {
    const Written Result = WriteEntry(Case.Line);
    EXPECT_EQ(Result.Listing, Case.Listing) << Case.What;
    std::uint64_t Lines = 0;
    std::string Joined;
    // Takes the listing apart again at its CR LF pairs. The case with control bytes holds a CR and
    // an LF that do not touch, so they stay within one body.
    for (std::size_t At = 0; At < Result.Listing.size();) {
      const std::size_t End = Result.Listing.find("\r\n", At);
      std::string_view Body(Result.Listing.data() + At, End - At);
      if (Lines > 0) {
        EXPECT_EQ(Body.substr(0, 13), Indent) << Case.What;
        Body.remove_prefix(13);
      }
      Joined += Body;
      ++Lines;
      At = End + 2;
    }
    EXPECT_EQ(Result.Lines, Lines) << Case.What;
    // Wrapping may add only the indent and the line ends: no space is dropped at a break, and none
    // is added.
    EXPECT_EQ(Joined, Case.Line) << Case.What << ": the bodies give back the input line";
  }
}

// The same lines that the word-by-word reading of the rules gives.
std::string WrapWordByWord(std::string_view Text) {
  std::string Listing;
  for (const std::string& Line : reference::Wrapped(Text)) (Listing += Line) += "\r\n";
  return Listing;
}

// A repeatable stream of draws for the random texts below.
class TextDraws {
 public:
  explicit TextDraws(std::uint32_t Seed) : Seed_(Seed) {}
  std::uint32_t Below(std::uint32_t Bound) {
    // Unsigned arithmetic wraps at 32 bits, so the stream is the same on each platform.
    Seed_ = Seed_ * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so the lowest eight are
    // dropped. Bound must not be 0.
    return (Seed_ >> 8) % Bound;
  }
  // Appends w's and spaces to Text up to Length bytes, one byte in about
  // SpaceChance a space.
  void AppendWords(std::string& Text, std::size_t Length, std::uint32_t SpaceChance) {
    while (Text.size() < Length) Text += Below(SpaceChance) == 0 ? ' ' : 'w';
  }

 private:
  std::uint32_t Seed_;
};

TEST(ListingWriter, WrapsAsAddingWordByWordWould) {
  TextDraws Draws(12345);
  for (int Round = 0; Round < 20000; ++Round) {
    std::string Line = "N";
    // Lengths run from 1 to 160, enough for several lines. The space chance runs from 1 to 12, and
    // at 1 each byte added is a space.
    const std::uint32_t Length = 1 + Draws.Below(160);
    Draws.AppendWords(Line, Length, 1 + Draws.Below(12));
    // Gives each line at least one space, so a lone name still ends in one.
    if (Line.find(' ') == std::string::npos) Line += ' ';
    ASSERT_EQ(WriteEntry(Line).Listing, WrapWordByWord(Line)) << testing::PrintToString(Line);
  }
}

// The break found the plain way: the first space tells whether a word too
// long for the line comes first, else the last space within the limit ends it.
std::size_t NextBodyLengthPlainly(std::string_view Tail, std::size_t Limit) {
  // What fits is taken whole, trailing spaces included, and an empty tail gives 0.
  if (Tail.size() <= Limit) return Tail.size();
  const std::size_t FirstSpace = Tail.find(' ');
  if (FirstSpace == std::string_view::npos) return Tail.size();
  // A first space right at Limit counts as too far: a word of 45 letters fills the line, and its
  // space begins the next.
  if (FirstSpace >= Limit) return Limit;
  // The search starts at the last byte that fits, so a space there gives a body of just Limit
  // bytes. One is sure to be found, as the first space lies before Limit. For "NAME ", 40 digits
  // and " x" within 45, it finds position 4 and returns 5.
  return Tail.rfind(' ', Limit - 1) + 1;
}

TEST(ListingWriter, TheNextBodyEndsWhereThePlainSearchForItsBreakEndsIt) {
  TextDraws Draws(777);
  for (int Round = 0; Round < 50000; ++Round) {
    // Every other round keeps the limit to 8 or less, where breaks at the very edge come up often.
    // Lengths reach 2 * Limit + 3, so tails go from empty to a little over two lines.
    const std::size_t Limit = 1 + Draws.Below(Round % 2 == 0 ? 80 : 8);
    std::string Tail;
    const std::uint32_t Length = Draws.Below(2 * static_cast<std::uint32_t>(Limit) + 4);
    // In every third round spaces can be as rare as one in 200, which gives tails without a space
    // and words longer than the limit.
    Draws.AppendWords(Tail, Length, 1 + Draws.Below(Round % 3 == 0 ? 200 : 10));
    ASSERT_EQ(NextBodyLength(Tail, Limit), NextBodyLengthPlainly(Tail, Limit))
        << testing::PrintToString(Tail) << " within " << Limit;
  }
}

// The texts hold only w's and spaces, each one byte and one column wide, so both functions must
// agree on them.
TEST(ListingWriter, ColumnsOfASCIIBreakWhereBytesDo) {
  TextDraws Draws(4242);
  for (int Round = 0; Round < 20000; ++Round) {
    const std::size_t Limit = 1 + Draws.Below(Round % 2 == 0 ? 80 : 8);
    std::string Tail;
    const std::uint32_t Length = Draws.Below(2 * static_cast<std::uint32_t>(Limit) + 4);
    Draws.AppendWords(Tail, Length, 1 + Draws.Below(Round % 3 == 0 ? 200 : 10));
    ASSERT_EQ(NextBodyLengthInColumns(Tail, Limit), NextBodyLength(Tail, Limit))
        << testing::PrintToString(Tail) << " within " << Limit;
  }
}

TEST(ListingWriter, ColumnsBreakBetweenCharactersOnly) {
  // Limit counts columns and Length counts bytes. Two emoji after "ab " take 3 + 4 columns, and
  // the space after them makes 8, which is 3 + 8 + 1 = 12 bytes. A character too wide for the
  // whole line is still taken, or the text would never get shorter.
  const struct {
    std::string Tail;
    std::size_t Limit;
    std::size_t Length;
  } Cases[] = {
      {"\xD0\xB6\xD0\xB6\xD0\xB6 x", 2, 4},  // two letters of two bytes
      {"\xE6\xBC\xA2\xE6\xBC\xA2 x", 3, 3},  // a wide one, the next too wide
      {"\xE6\xBC\xA2 x", 1, 3},              // wider than the line: still whole
      {"ae\xCC\x81\xCC\x81"
       "b x",
       2, 6},  // the marks go with their letter
      {"\xCC\x81"
       "ab x",
       1, 3},                                         // a mark at the front
      {"ab \xF0\x9F\x8E\x89\xF0\x9F\x8E\x89", 4, 3},  // the space that fits, then the last word
      {"ab \xF0\x9F\x8E\x89\xF0\x9F\x8E\x89 x", 8, 12},
      {"\xD0\xB6\xBE\xD0\xB6 x", 2, 3},  // a broken byte is a column of its own
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(NextBodyLengthInColumns(Case.Tail, Case.Limit), Case.Length)
        << testing::PrintToString(Case.Tail) << " within " << Case.Limit;
}

TEST(ListingWriter, AnEmptyNameWritesNothingAndANameIsWrittenAlone) {
  FakeOutputFile FilesBbs;
  ListingWriter Writer(FilesBbs);
  std::string FileName;
  // The empty name adds neither a line nor a count; the total of 1 below comes from README.TXT
  // alone.
  Writer.WriteNameLine(FileName);
  FileName = "README.TXT";
  Writer.WriteNameLine(FileName);
  // Writing the name empties the caller's string, so a second call with it would write nothing.
  EXPECT_TRUE(FileName.empty());
  EXPECT_EQ(FilesBbs.Written, TextLines({"README.TXT"}));
  EXPECT_EQ(Writer.RecordsWritten(), 1u);
}

TEST(ListingWriter, ALastWordTooLongForItsIndentFails) {
  // 13 spaces and a body of 32,754 characters are the longest text there is.
  EXPECT_EQ(WriteEntry("A " + Repeat('w', 32754)).Lines, 2u);

  FakeOutputFile FilesBbs;
  ListingWriter Writer(FilesBbs);
  try {
    // One letter more than above: 13 + 32,755 = 32,768.
    Writer.WriteListingEntry("A " + Repeat('w', 32755));
    FAIL() << "a text of 32,768 characters was written";
  } catch (const Failure& Raised) {
    EXPECT_EQ(Raised.Code(), FailureCode::IllegalFunctionCall);
  }
  // The first line had already gone out when the second failed, and it stays in the file.
  EXPECT_EQ(FilesBbs.Written, TextLines({"A "}));
}

TEST(ListingWriter, ALastWordTooLongEndsTheRunAtTheListingsLocation) {
  RunFixture Run;
  Run.Area.AddFile("DESCRIPT.ION", "readme.txt " + Repeat('w', 32755) + "\r\n");
  Run.Area.AddFile("README.TXT", "");
  EXPECT_EQ(Run.RunProgram(), ExitCode::ConversionFailed);
  EXPECT_EQ(Run.ScreenRow(8), " \xEC Internal Error 5   Line 2020   Dev 0   <Return>===");
  EXPECT_EQ(Run.Area.Content("FILES.BBS"), TextLines({"readme.txt "}));
}

}  // namespace
}  // namespace quarnel
