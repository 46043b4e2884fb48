#include "system/real_process.h"

#include "system/posix/standard_error.h"

namespace quarnel {

RealProcess::RealProcess(int ArgumentCount, char** Arguments, OutputBuffer& StandardOutput)
    : Tail_(CommandTailOf(ArgumentCount, Arguments)), StandardOutput_(StandardOutput) {}

std::string RealProcess::CommandTailOf(int ArgumentCount, char** Arguments) {
  std::string Tail;
  for (int I = 1; I < ArgumentCount; ++I) {
    if (I > 1) Tail += ' ';
    Tail += Arguments[I];
  }
  return Tail;
}

// A failure report that standard output cannot take goes to standard error.
void RealProcess::WriteStandardOutput(std::string_view Bytes) {
  StandardOutput_.Write(Bytes);
  StandardOutput_.Flush();
  if (StandardOutput_.Lost()) WriteStandardErrorLine(Bytes);
}

}  // namespace quarnel
