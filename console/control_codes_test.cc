#include "console/control_codes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quarnel {
namespace {

// Texts of every length up to a row and a half, mostly glyphs, with bytes
// from both edges of the quick test (control codes, other bytes below 32,
// 32 itself, bytes with the top bit set) at random places: the quick search
// finds what the plain one finds.
TEST(ControlCodesTest, TheQuickSearchFindsWhatThePlainOneFinds) {
  const char Rare[] = {'\0',   '\x01', '\x07', '\x09', '\x0A', '\x0B', '\x0C', '\x0D', '\x0E',
                       '\x1B', '\x1C', '\x1F', ' ',    '\x7F', '\x80', '\x9F', '\xA0', '\xFF'};
  std::mt19937 Random(19);
  for (int Round = 0; Round < 50000; ++Round) {
    std::string Text(Random() % 121, 'a');
    const std::size_t Spread = 1 + Random() % 24;
    for (char& Byte : Text) {
      if (Random() % Spread == 0) Byte = Rare[Random() % sizeof Rare];
    }
    ASSERT_EQ(GlyphRunLength(Text), GlyphRunLengthByBytes(Text)) << Round;
  }
}

TEST(ControlCodesTest, ExactlyTheTenCodesAreControlCodes) {
  std::string Codes;
  for (int Byte = 0; Byte < 256; ++Byte) {
    if (IsControlCode(static_cast<char>(Byte))) Codes += static_cast<char>(Byte);
  }
  EXPECT_EQ(Codes, "\x07\x09\x0A\x0B\x0C\x0D\x1C\x1D\x1E\x1F");
}

}  // namespace
}  // namespace quarnel
