// The last words on POSIX: the terminal's modes given back and standard
// output written with write(2), nothing buffered.

#include "system/last_resort.h"

#include <unistd.h>

#include "system/posix/terminal_session.h"
#include "system/posix/write_all.h"

namespace quarnel {

void GiveTheScreenBackNow() { TerminalSession::RestoreNow(); }

[[noreturn]] void EndProcessNow(int ExitCode) { _exit(ExitCode); }

void WriteStandardOutputNow(std::string_view Bytes) { WriteAll(STDOUT_FILENO, Bytes); }

}  // namespace quarnel
