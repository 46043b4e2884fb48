/*
 * Runs a table of command lines through WideCommandTailOf and compares each tail exactly, so kept
 * trailing blanks count.
 */
#include "system/windows/command_tail.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

TEST(CommandTailTest, IsWhatFollowsTheProgramsNameAsTyped) {
  struct Case {
    const wchar_t* Line;
    const wchar_t* Tail;
  };
  // The quoted name with /Q right behind it shows that the closing quote alone ends the name,
  // without a blank.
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
    EXPECT_EQ(std::wstring(WideCommandTailOf(Each.Line)), Each.Tail) << "line: " << Each.Line;
}

}  // namespace
}  // namespace quarnel
