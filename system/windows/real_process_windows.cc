// The program's own process on Windows. The command tail is what follows the
// program's name on the command line as it was typed, from the process's own
// UTF-16 command line, as code page 437 bytes (argv would lose the quotes and
// pass through the ANSI code page).

#include "system/real_process.h"

#include <windows.h>

#include <string_view>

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
void RealProcess::WriteStandardError(std::string_view Bytes) {
  const HANDLE Errors = GetStdHandle(STD_ERROR_HANDLE);
  if (Errors == nullptr || Errors == INVALID_HANDLE_VALUE) return;
  while (!Bytes.empty()) {
    DWORD Written = 0;
    const auto Size = static_cast<DWORD>(Bytes.size());
    if (!WriteFile(Errors, Bytes.data(), Size, &Written, nullptr) || Written == 0) return;
    Bytes.remove_prefix(Written);
  }
}

bool RealProcess::StandardErrorIsTerminal() const {
  DWORD Mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &Mode) != 0;
}

}  // namespace quarnel
