// The last words on Windows: the console's cursor shown again and standard
// output's handle written directly.

#include "system/last_resort.h"

#include <windows.h>

#include "system/windows/display_windows.h"
#include "system/windows/write_to_handle.h"

namespace quarnel {

void GiveTheScreenBackNow() { ConsoleDisplay::ShowCursorNow(); }

[[noreturn]] void EndProcessNow(int ExitCode) { ExitProcess(static_cast<UINT>(ExitCode)); }

void WriteStandardOutputNow(std::string_view Bytes) {
  WriteToHandle(GetStdHandle(STD_OUTPUT_HANDLE), Bytes);
}

}  // namespace quarnel
