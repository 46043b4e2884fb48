// The last words on Windows: the console's cursor shown again and standard
// output's handle written directly.

#include "system/last_resort.h"

#include <windows.h>

#include "system/windows/display_windows.h"

namespace quarnel {

void GiveTheScreenBackNow() { ConsoleDisplay::ShowCursorNow(); }

[[noreturn]] void EndProcessNow(int ExitCode) { ExitProcess(static_cast<UINT>(ExitCode)); }

namespace {

void WriteAllTo(HANDLE Output, std::string_view Bytes) {
  while (!Bytes.empty()) {
    DWORD Written = 0;
    if (!WriteFile(Output, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Written, nullptr) ||
        Written == 0)
      return;
    Bytes.remove_prefix(Written);
  }
}

}  // namespace

void WriteStandardOutputNow(std::string_view Bytes) {
  WriteAllTo(GetStdHandle(STD_OUTPUT_HANDLE), Bytes);
}

void WriteStandardErrorNow(std::string_view Bytes) {
  WriteAllTo(GetStdHandle(STD_ERROR_HANDLE), Bytes);
}

}  // namespace quarnel
