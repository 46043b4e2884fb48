#include "conversion/listing_form.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quarnel {
namespace {

TEST(ListingForm, ALineMayStartOnlyWithTextItsReaderKeeps) {
  struct Case {
    std::string Text;
    bool Bar;    // under NoScriptBlankNorBar
    bool Quote;  // under NoBlankNorQuoteMark
  };
  const std::vector<Case> Cases = {
      {"word", true, true},         {"| piped", false, true},   {"-- | -- x", false, true},
      {"-=|Fancy", true, true},     {"(c) | x", true, true},    {"\xA0la carte", false, true},
      {"\tindented", false, false}, {">> quoted", true, false}, {"|", true, true},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Text);
    EXPECT_EQ(MayStartLine(Each.Text, LineStart::NoScriptBlankNorBar), Each.Bar);
    EXPECT_EQ(MayStartLine(Each.Text, LineStart::NoBlankNorQuoteMark), Each.Quote);
    EXPECT_TRUE(MayStartLine(Each.Text, LineStart::AnyWord));
  }
}

// Random texts of words and signs: the lines put together give the text
// back, no word is split, a line is longer than the limit only when it is
// one word, and every rest may start a line unless no break allows it.
TEST(ListingForm, LinesNeverSplitAWordAndLeaveARestTheReaderKeeps) {
  const std::vector<std::string> Pieces = {
      "a", "word", "| ", ">", "--", std::string(50, 'x'), "(c)", "\t", "12/25/94"};
  std::mt19937 Random(7);
  for (const LineStart Rule :
       {LineStart::AnyWord, LineStart::NoScriptBlankNorBar, LineStart::NoBlankNorQuoteMark}) {
    for (int Round = 0; Round < 300; ++Round) {
      std::string Text = "first";
      const int Count = static_cast<int>(Random() % 40);
      for (int I = 0; I < Count; ++I)
        Text += (Random() % 4 == 0 ? "  " : " ") + Pieces[Random() % Pieces.size()];
      std::string_view Tail = Text;
      std::string Joined;
      while (!Tail.empty()) {
        const std::size_t Length = NextFormBodyLength(Tail, 45, Rule);
        ASSERT_GT(Length, 0u);
        const std::string_view Line = Tail.substr(0, Length);
        Joined += Line;
        Tail.remove_prefix(Length);
        if (Tail.empty()) break;
        ASSERT_EQ(Line.back(), ' ') << Text;
        ASSERT_NE(Tail.front(), ' ') << Text;
        const std::string_view Body = Line.substr(0, Line.find_last_not_of(' ') + 1);
        // Too long only where no earlier break leaves a rest the reader keeps.
        const std::size_t Start = Joined.size() - Line.size();
        for (std::size_t At = Body.find(' ');
             Body.size() > 45 && At != std::string_view::npos && At <= 45;
             At = Body.find(' ', At + 1)) {
          if (Body[At + 1] == ' ') continue;
          ASSERT_FALSE(MayStartLine(std::string_view(Text).substr(Start + At + 1), Rule)) << Text;
        }
      }
      EXPECT_EQ(Joined, Text);
    }
  }
}

TEST(ListingForm, ADescriptionOfManyLinesIsJoinedByOneSpaceWithoutItsBlanks) {
  std::string Buffer;
  EXPECT_EQ(JoinDescription("  first line \t\n\nsecond\n \t \n\tthird  ", Buffer),
            "first line second third");
  EXPECT_EQ(JoinDescription(" \t one line\t", Buffer), "one line");
  EXPECT_EQ(JoinDescription(" \t ", Buffer), "");
  EXPECT_EQ(JoinDescription("\n \n", Buffer), "");
}

}  // namespace
}  // namespace quarnel
