#ifndef QUARNEL_SYSTEM_WINDOWS_COMMAND_TAIL_H
#define QUARNEL_SYSTEM_WINDOWS_COMMAND_TAIL_H

// The command-line tail on Windows, cut from the whole command line.

#include <string_view>

namespace quarnel {

// What follows the program's name on a Windows command line: the name is
// the first word, or the quoted run when it begins with a quote (the rule
// of the C runtime for argv[0]); the blanks after it are dropped, the rest
// is kept as typed, quotes and inner blanks included.
std::wstring_view WideCommandTailOf(std::wstring_view CommandLine);

}  // namespace quarnel

#endif
