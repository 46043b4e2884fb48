/*
 * Keeps a report line in static storage and installs a terminate handler that restores the screen,
 * writes that line and ends the process.
 */
#include "system/last_resort.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace quarnel {
namespace {

char Prepared[128];
std::size_t PreparedSize = 0;
int PreparedExitCode = 0;

[[noreturn]] void EndWithTheReport() {
  GiveTheScreenBackNow();
  WriteLastResortReport();
  EndProcessNow(PreparedExitCode);
}

}  // namespace

void PrepareLastResort(std::string_view Line, int ExitCode) {
  PreparedSize = std::min(Line.size(), sizeof Prepared);
  std::memcpy(Prepared, Line.data(), PreparedSize);
  PreparedExitCode = ExitCode;
  // Installed last, so the handler finds the line and exit code ready.
  std::set_terminate(EndWithTheReport);
}

void WriteLastResortReport() { WriteStandardOutputNow({Prepared, PreparedSize}); }

}  // namespace quarnel
