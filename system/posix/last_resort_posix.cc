// The last words on POSIX: the terminal's modes given back and standard
// output written with write(2), nothing buffered.

#include "system/last_resort.h"

#include <unistd.h>

#include "system/posix/terminal_session.h"

namespace quarnel {

void GiveTheScreenBackNow() { TerminalSession::RestoreNow(); }

[[noreturn]] void EndProcessNow(int ExitCode) { _exit(ExitCode); }

void WriteStandardOutputNow(std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Written = ::write(STDOUT_FILENO, Bytes.data(), Bytes.size());
    if (Written <= 0) return;
    Bytes.remove_prefix(static_cast<std::size_t>(Written));
  }
}

}  // namespace quarnel
