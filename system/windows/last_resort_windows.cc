// The last words on Windows: the console's cursor shown again and standard
// output's handle written directly.

#include "system/last_resort.h"

#include <windows.h>

#include "system/windows/display_windows.h"

namespace quarnel {

void GiveTheScreenBackNow() { ConsoleDisplay::ShowCursorNow(); }

[[noreturn]] void EndProcessNow(int ExitCode) { ExitProcess(static_cast<UINT>(ExitCode)); }

void WriteStandardOutputNow(std::string_view Bytes) {
  const HANDLE Output = GetStdHandle(STD_OUTPUT_HANDLE);
  while (!Bytes.empty()) {
    DWORD Written = 0;
    if (!WriteFile(Output, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Written, nullptr) ||
        Written == 0)
      return;
    Bytes.remove_prefix(Written);
  }
}

}  // namespace quarnel
