/*
 * Checks whole texts through the transcoder, and the reverse lookup against Cp437CodePoint for
 * each high code. A single transcoder takes the cases in turn, so a count or buffer carried over
 * from one case would show in the next.
 */
#include "conversion/cp437_transcoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/text/cp437.h"

namespace quarnel {
namespace {

TEST(Cp437Transcoder, UnicodeTextBecomesItsCodesAndWhatTheCodePageLacksAQuestionMark) {
  struct Case {
    std::string Text;
    std::string Cp437;
    std::uint64_t Replaced;
  };
  const std::vector<Case> Cases = {
      {"plain ASCII", "plain ASCII", 0},
      {"Caf\xC3\xA9 \xE2\x80\x93 \xE2\x96\x91", "Caf\x82 ? \xB0", 1},
      {"\xF0\x9F\x98\x80 and \xE2\x82\xAC", "? and ?", 2},
      {"\xC2\xA0nbsp \xC3\x9F",
       "\xFF"
       "nbsp \xE1",
       0},
      // Not UTF-8: bytes of another code page, given back as they are.
      {"Caf\x82", "Caf\x82", 0},
      {"over\xC0\xAFlong", "over\xC0\xAFlong", 0},
      {"cut \xE2\x80", "cut \xE2\x80", 0},
      {"surrogate \xED\xA0\x80", "surrogate \xED\xA0\x80", 0},
  };
  // The order matters here: the case with two replacements is followed by one that expects 0.
  Cp437Transcoder Transcoder;
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Text);
    EXPECT_EQ(Transcoder.InCp437(Each.Text), Each.Cp437);
    EXPECT_EQ(Transcoder.LastReplaced(), Each.Replaced);
  }
}

TEST(Cp437Transcoder, EveryCodeAbove127IsFoundByItsCharacter) {
  // The round trip also shows that no two high codes share a character, since the lookup can
  // return only one of them.
  for (unsigned Code = 128; Code < 256; ++Code)
    EXPECT_EQ(Cp437CodeOf(Cp437CodePoint(static_cast<std::uint8_t>(Code))), Code) << Code;
  EXPECT_EQ(Cp437CodeOf(U'\u20AC'), 0);
}

}  // namespace
}  // namespace quarnel
