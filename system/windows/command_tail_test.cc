#include "system/windows/command_tail.h"

#include <gtest/gtest.h>

#include "system/windows/cp437_wide.h"

namespace quarnel {
namespace {

TEST(CommandTailTest, IsWhatFollowsTheProgramsNameAsTyped) {
  struct Case {
    const wchar_t* Line;
    const wchar_t* Tail;
  };
  const Case Cases[] = {
      {L"quarnel.exe", L""},
      {L"quarnel.exe /Q", L"/Q"},
      {L"quarnel   /q  ", L"/q  "},
      {L"C:\\Tools\\quarnel.exe\t/Q", L"/Q"},
      {L"\"C:\\Program Files\\quarnel\\quarnel.exe\" /Q x", L"/Q x"},
      {L"\"C:\\Program Files\\quarnel\\quarnel.exe\"/Q", L"/Q"},
      {L"quarnel \"two words\"  and  more", L"\"two words\"  and  more"},
      {L"\"unclosed quote /Q", L""},
      {L"", L""},
  };
  for (const Case& Each : Cases)
    EXPECT_EQ(std::wstring(CommandTailOf(Each.Line)), Each.Tail) << "line: " << Each.Line;
}

TEST(Cp437WideTest, TextComesAsCodePage437BytesWithQuestionMarksForTheRest) {
  EXPECT_EQ(Cp437TextOf(L"/Q"), "/Q");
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
  for (int Code = 1; Code < 256; ++Code)
    EXPECT_EQ(Cp437CodeOfTyped(Cp437WideGlyph(static_cast<std::uint8_t>(Code))).value_or(0),
              Code >= 32 && Code != 127 ? Code : 0)
        << "code " << Code;  // the graphic set of 1-31 and 127 is not taken back: only 128-255
}

}  // namespace
}  // namespace quarnel
