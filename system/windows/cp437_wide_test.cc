/*
 * Checks the conversions between UTF-16 and code page 437 for host names, typed text and screen
 * glyphs. Host names accept the graphic set of 1-31 and 127, while typed text does not, and the
 * tests hold the two apart.
 */
#include "system/windows/cp437_wide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quarnel {
namespace {

TEST(HostNames, Utf16NamesTurnIntoCodePage437AndBack) {
  struct Case {
    std::wstring_view Host;
    std::optional<std::string_view> Bytes;
  };
  // The glyph U+2302 has code 127, but the control character U+007F has none, just as U+0001 has
  // none while U+263A is code 1.
  const Case Cases[] = {
      {L"README.TXT", "README.TXT"},
      {L"Caf\u00e9.txt", "Caf\x82.txt"},
      {L"\u00c7\u00fc\u00e9", "\x80\x81\x82"},
      {L"\u2591\u03a9\u00a0", "\xB0\xEA\xFF"},
      {L"\u2302", "\x7F"},
      {L"a b", "a b"},  // a space is 32, not the blank of code 0
      {L"\u263a.txt", "\x01.txt"},
      {L"\u65e5\u672c.txt", std::nullopt},
      {L"x\u007f", std::nullopt},
      {L"x\u0001", std::nullopt},
      {L"\U0001F600", std::nullopt},
  };
  for (const Case& Each : Cases) {
    const std::optional<std::string> Bytes = Cp437FromHostName(Each.Host);
    // Stops the test on a mismatch, so both optionals hold a value when they are dereferenced
    // below.
    ASSERT_EQ(Bytes.has_value(), Each.Bytes.has_value()) << std::string(Each.Bytes.value_or(""));
    if (!Bytes) continue;
    EXPECT_EQ(*Bytes, *Each.Bytes);
    EXPECT_EQ(HostNameFromCp437(*Bytes), Each.Host);
  }
}

// Code 0 could not take part, since its glyph is the space, which comes back as 32.
TEST(HostNames, EveryCodeAbove31RoundTrips) {
  for (int Code = 32; Code < 256; ++Code) {
    const std::string Byte(1, static_cast<char>(Code));
    EXPECT_EQ(Cp437FromHostName(HostNameFromCp437(Byte)), Byte) << Code;
  }
}

TEST(Cp437WideTest, TextComesAsCodePage437BytesWithQuestionMarksForTheRest) {
  EXPECT_EQ(Cp437TextOf(L"/Q"), "/Q");
  // The literal is split after \x81 because b and e are hex digits and would be read as part of
  // the escape.
  EXPECT_EQ(Cp437TextOf(L"Caf\u00e9 \u00fcber \u2591"),
            "Caf\x82 \x81"
            "ber \xb0");
  EXPECT_EQ(Cp437TextOf(L"\u20ac \U0001F600 x"), "? ? x");  // a surrogate pair is one character
}

TEST(Cp437WideTest, ScreenGlyphsComeFromTheProgramsTable) {
  EXPECT_EQ(Cp437WideGlyph(0), L' ');
  EXPECT_EQ(Cp437WideGlyph('A'), L'A');
  EXPECT_EQ(Cp437WideGlyph(1), L'\u263a');
  EXPECT_EQ(Cp437WideGlyph(0xB0), L'\u2591');
  EXPECT_EQ(Cp437WideGlyph(0xEC), L'\u221e');
  // No code turns into 0 here, which cannot be mistaken for a result because the loop starts at 1.
  for (int Code = 1; Code < 256; ++Code)
    EXPECT_EQ(Cp437CodeOfTyped(Cp437WideGlyph(static_cast<std::uint8_t>(Code))).value_or(0),
              Code >= 32 && Code != 127 ? Code : 0)
        << "code " << Code;  // the graphic set of 1-31 and 127 is not taken back: only 128-255
}

}  // namespace
}  // namespace quarnel
