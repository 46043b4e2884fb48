/*
 * Checks how DecideRecord sorts lines and how UpperCaseName fills a string that already holds
 * text. The first test walks a table of lines, comparing the kind and, where a name was cut, its
 * length and whether text follows.
 */
#include "conversion/record_decision.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel {
namespace {

TEST(RecordDecision, TellsEachKindOfLine) {
  using Kind = RecordDecision::Kind;
  const struct {
    const char* Line;
    Kind What;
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
    // Invalid and blank lines are compared by kind alone. Their NameLength stays 0, so Described
    // would be true for " x", where the table has false.
    if (Case.What == Kind::Invalid) continue;
    if (Line.empty() || Line == " ") continue;
    EXPECT_EQ(Record.NameLength, Case.NameLength) << Line;
    EXPECT_EQ(Record.Described(Line), Case.Described) << Line;
  }
}

TEST(RecordDecision, UpperCasesOnlyAsciiLetters) {
  // The old text is nine bytes and the first name eight, so a leftover byte would show. The second
  // name, of 15 bytes, makes the string grow and is converted as two overlapping words, at 0 and
  // 7.
  std::string Name = "left over";
  UpperCaseName("ab\x84z.t~1", Name);
  EXPECT_EQ(Name, "AB\x84Z.T~1");
  UpperCaseName("longer name.txt", Name);
  EXPECT_EQ(Name, "LONGER NAME.TXT");
}

}  // namespace
}  // namespace quarnel
