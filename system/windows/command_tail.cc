/*
 * Steps one index past the program's name and the blanks behind it, and returns the rest as a view
 * into the caller's text.
 */
#include "system/windows/command_tail.h"

namespace quarnel {
namespace {

bool IsBlank(wchar_t Character) { return Character == L' ' || Character == L'\t'; }

}  // namespace

std::wstring_view WideCommandTailOf(std::wstring_view CommandLine) {
  std::size_t At = 0;
  if (!CommandLine.empty() && CommandLine[0] == L'"') {
    const std::size_t Closing = CommandLine.find(L'"', 1);
    // Without a closing quote the whole line is the name and the tail is empty.
    At = Closing == std::wstring_view::npos ? CommandLine.size() : Closing + 1;
  } else {
    while (At < CommandLine.size() && !IsBlank(CommandLine[At])) ++At;
  }
  while (At < CommandLine.size() && IsBlank(CommandLine[At])) ++At;
  return CommandLine.substr(At);
}

}  // namespace quarnel
