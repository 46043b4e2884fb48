/*
 * Gives the program its arguments as one command tail and passes its output on to the standard
 * streams.
 */
#include "system/real_process.h"

#include <unistd.h>

#include "system/posix/standard_error.h"

namespace quarnel {

RealProcess::RealProcess(int ArgumentCount, char** Arguments, OutputBuffer& StandardOutput)
    : Tail_(CommandTailOf(ArgumentCount, Arguments)), StandardOutput_(StandardOutput) {}

std::string RealProcess::CommandTailOf(int ArgumentCount, char** Arguments) {
  std::string Tail;
  // Starts past the program's name; the arguments "a" and "b c" give "a b c".
  for (int I = 1; I < ArgumentCount; ++I) {
    if (I > 1) Tail += ' ';
    Tail += Arguments[I];
  }
  return Tail;
}

void RealProcess::WriteStandardOutput(std::string_view Bytes) {
  StandardOutput_.Write(Bytes);
  // Flushed at every call, so no bytes wait for a later write.
  StandardOutput_.Flush();
}

void RealProcess::WriteStandardError(std::string_view Bytes) { WriteToStandardError(Bytes); }

bool RealProcess::StandardErrorIsTerminal() const { return isatty(STDERR_FILENO) == 1; }

}  // namespace quarnel
