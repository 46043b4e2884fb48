/*
 * Runs ReaderAskedFor over a table of whole tails and compares the reader and whether a usage
 * error came back. The rows cover both spellings of the switch, words parted by a space or a TAB,
 * repeats and refusals.
 */
#include "conversion/reader_switch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnel {
namespace {

TEST(ReaderSwitch, AWordOfTheTailNamesTheReaderInAnyLetterCase) {
  struct Case {
    std::string Tail;
    Reader Asked;
    bool Problem;
  };
  // A word that lacks the exact prefix, such as --FOR=maximus, is passed over without a problem.
  // In --for=synchronet/Q no blank parts the words, so the name looked up is synchronet/Q.
  const std::vector<Case> Cases = {
      {"", Reader::None, false},
      {"/Q /LFN", Reader::None, false},
      {"--for=synchronet", Reader::Synchronet, false},
      {"/Q\t--for=EnIgMa", Reader::Enigma, false},
      {"/for:htick", Reader::Htick, false},
      {"/FOR:WWIV /LFN", Reader::Wwiv, false},
      {"--for=mystic --for=MYSTIC", Reader::Mystic, false},
      {"x--for=maximus", Reader::None, false},
      {"--FOR=maximus", Reader::None, false},
      {"--for=", Reader::None, true},
      {"--for=renegade", Reader::None, true},
      {"--for=synchronet/Q", Reader::None, true},
      {"--for=wwiv /for:maximus", Reader::None, true},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Tail);
    const ReaderRequest Request = ReaderAskedFor(Each.Tail);
    EXPECT_EQ(Request.Asked, Each.Asked);
    EXPECT_EQ(!Request.Problem.empty(), Each.Problem) << Request.Problem;
    if (Each.Problem) {
      EXPECT_TRUE(Request.Problem.ends_with(std::string(ReaderNames()) + "\n"));
    }
  }
}

}  // namespace
}  // namespace quarnel
