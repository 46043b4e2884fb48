/*
 * Checks how a line is judged from its text alone: DecideRecord finds where the name ends and
 * whether it is reserved, and Described then compares that length with the line. The quick test
 * for reserved names is held against the plain search, which serves as the measure.
 */
#include "conversion/record_decision.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quarnel {
namespace {

TEST(RecordDecision, TellsEachKindOfLine) {
  using Kind = RecordDecision::Kind;
  const struct {
    const char* Line;
    Kind What;
    // Only a space ends a name, so name and tab joined by a TAB make one name of 8 bytes. In
    // "readme.txt " the name has 10 of 11 bytes, so the line counts as described although nothing
    // follows the space.
    std::size_t NameLength;
    bool Described;
  } Cases[] = {
      {"", Kind::Skipped, 0, false},
      {" ", Kind::Skipped, 0, false},
      {"  two spaces", Kind::Invalid, 0, false},
      {" x", Kind::Invalid, 0, false},
      {"files.bbs old listing", Kind::Skipped, 9, true},
      {"Index.Html", Kind::Skipped, 10, false},
      {"DESCRIPT.ION", Kind::Skipped, 12, false},
      {"FILES.FIX x", Kind::Skipped, 9, true},
      {"index.htm", Kind::Skipped, 9, false},
      {"filesbbs.err", Kind::Skipped, 12, false},
      {"readme.txt", Kind::FileName, 10, false},
      {"readme.txt ", Kind::FileName, 10, true},
      {"readme.txt Read me", Kind::FileName, 10, true},
      {"DESCRIPTION x", Kind::FileName, 11, true},
      {"files.bbsx x", Kind::FileName, 10, true},
      {"FILES.BB", Kind::FileName, 8, false},
      {"name\ttab", Kind::FileName, 8, false},
  };
  for (const auto& Case : Cases) {
    const std::string Line = Case.Line;
    const RecordDecision Record = DecideRecord(Line);
    EXPECT_EQ(Record.What, Case.What) << '"' << Line << '"';
    if (Case.What == Kind::Invalid) continue;
    // Described means something only once a name was found: for a single space it compares 0 with
    // 1 and would say true.
    if (Line.empty() || Line == " ") continue;
    EXPECT_EQ(Record.NameLength, Case.NameLength) << Line;
    EXPECT_EQ(Record.Described(Line), Case.Described) << Line;
  }
}

TEST(RecordDecision, UpperCasesOnlyAsciiLetters) {
  // The same string is used twice, first shrinking from 9 bytes to 8 and then growing to 15, so no
  // old bytes may remain.
  std::string Name = "left over";
  UpperCaseName("ab\x84z.t~1", Name);
  EXPECT_EQ(Name, "AB\x84Z.T~1");
  UpperCaseName("longer name.txt", Name);
  EXPECT_EQ(Name, "LONGER NAME.TXT");
}

// The look at the length and the first byte in front of the comparisons
// turns no name away that a comparison would find, nor lets one through.
TEST(RecordDecision, FindsReservedNamesAsTheSearchDoes) {
  // The empty name must be turned away by its length before its first byte is read. The bytes 0xC6
  // and 0xD8 are F and X with the top bit set, which must not pass for the letters.
  const std::vector<std::string> Seeds = {"",
                                          "F",
                                          "files.bbs",
                                          "FILES.BBS ",
                                          "fILES.bbs",
                                          "Index.htm",
                                          "INDEX.HTML",
                                          "index.htmx",
                                          "descript.ion",
                                          "DESCRIPT.IO",
                                          "Filesbbs.Err",
                                          "xILES.BBS",
                                          "FILES.FIX",
                                          "files.fi\xd8",
                                          "\xc6ILES.BBS",
                                          "readme.txt"};
  std::vector<std::string> Names = Seeds;
  // A fixed seed gives the same names in each run, so a failure can be repeated.
  std::minstd_rand Random(7);
  for (int Round = 0; Round < 2000; ++Round) {  // a letter's case, or a byte's bit 5, flipped
    std::string Name = Seeds[Random() % Seeds.size()];
    if (!Name.empty()) Name[Random() % Name.size()] ^= 0x20;
    Names.push_back(Name);
  }
  for (const std::string& Name : Names)
    EXPECT_EQ(IsReservedName(Name), IsReservedNameBySearch(Name)) << Name;
}

}  // namespace
}  // namespace quarnel
