// The last words on Windows: standard output's handle written directly.

#include "system/last_resort.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <exception>

namespace quarnel {
namespace {

// Fixed storage, so that the report needs no allocation while the process is ending.
char Prepared[128];
std::size_t PreparedSize = 0;
int PreparedExitCode = 0;

[[noreturn]] void EndWithTheReport() {
  WriteLastResortReport();
  ExitProcess(static_cast<UINT>(PreparedExitCode));
}

}  // namespace

void PrepareLastResort(std::string_view Line, int ExitCode) {
  // A longer line is cut: of 200 bytes the first 128 are kept. The copy lets the caller's text go
  // afterwards.
  PreparedSize = std::min(Line.size(), sizeof Prepared);
  std::memcpy(Prepared, Line.data(), PreparedSize);
  PreparedExitCode = ExitCode;
  // Installed last, so that the handler finds both the line and the exit code in place.
  std::set_terminate(EndWithTheReport);
}

void WriteLastResortReport() { WriteStandardOutputNow({Prepared, PreparedSize}); }

void WriteStandardOutputNow(std::string_view Bytes) {
  const HANDLE Output = GetStdHandle(STD_OUTPUT_HANDLE);
  // WriteFile may take only part of the bytes, so the rest is offered again; a failure or no
  // progress ends the loop, which could otherwise spin forever.
  while (!Bytes.empty()) {
    DWORD Written = 0;
    if (!WriteFile(Output, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Written, nullptr) ||
        Written == 0)
      return;
    Bytes.remove_prefix(Written);
  }
}

}  // namespace quarnel
