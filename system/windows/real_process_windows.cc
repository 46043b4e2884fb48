// The program's own process on Windows. The command tail is what follows the
// program's name on the command line as it was typed, from the process's own
// UTF-16 command line, as code page 437 bytes (argv would lose the quotes and
// pass through the ANSI code page).

#include "system/real_process.h"

#include <windows.h>

#include <string_view>

#include "system/standard_error.h"
#include "system/windows/command_tail.h"
#include "system/windows/cp437_wide.h"

namespace quarnel {

RealProcess::RealProcess(int ArgumentCount, char** Arguments, OutputBuffer& StandardOutput)
    : Tail_(CommandTailOf(ArgumentCount, Arguments)), StandardOutput_(StandardOutput) {}

std::string RealProcess::CommandTailOf(int, char**) {
  return Cp437TextOf(WideCommandTailOf(GetCommandLineW()));
}

void RealProcess::WriteStandardOutput(std::string_view Bytes) {
  StandardOutput_.Write(Bytes);
  StandardOutput_.Flush();
}

// The bytes as they are: the program's texts and a list's bytes alike.
void RealProcess::WriteStandardError(std::string_view Bytes) { quarnel::WriteStandardError(Bytes); }

bool RealProcess::StandardErrorIsTerminal() const {
  DWORD Mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &Mode) != 0;
}

}  // namespace quarnel
