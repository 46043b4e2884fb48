/*
 * Keeps a line and an exit code in static storage, so that the terminate handler has both at hand
 * when it restores the terminal, writes the line and ends the process.
 */
#include "system/last_resort.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>

#include "system/posix/terminal_session.h"

namespace quarnel {
namespace {

char Prepared[128];
std::size_t PreparedSize = 0;
int PreparedExitCode = 0;

[[noreturn]] void EndWithTheReport() {
  TerminalSession::RestoreNow();
  WriteLastResortReport();
  _exit(PreparedExitCode);
}

}  // namespace

void PrepareLastResort(std::string_view Line, int ExitCode) {
  // A longer line is cut: of 200 bytes the first 128 are kept.
  PreparedSize = std::min(Line.size(), sizeof Prepared);
  std::memcpy(Prepared, Line.data(), PreparedSize);
  PreparedExitCode = ExitCode;
  std::set_terminate(EndWithTheReport);
}

void WriteLastResortReport() { WriteStandardOutputNow({Prepared, PreparedSize}); }

void WriteStandardOutputNow(std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Written = ::write(STDOUT_FILENO, Bytes.data(), Bytes.size());
    if (Written <= 0) return;
    Bytes.remove_prefix(static_cast<std::size_t>(Written));
  }
}

}  // namespace quarnel
