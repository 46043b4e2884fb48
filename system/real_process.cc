/*
 * Joins the program's arguments into one string at construction and passes output on to a buffer
 * that it does not own.
 */
#include "system/real_process.h"

#include "system/break_signal.h"

namespace quarnel {

RealProcess::RealProcess(int ArgumentCount, char** Arguments, OutputBuffer& StandardOutput)
    : StandardOutput_(StandardOutput) {
  for (int I = 1; I < ArgumentCount; ++I) {
    // The arguments "a b" and c give the same tail as a, b and c.
    if (I > 1) Tail_ += ' ';
    Tail_ += Arguments[I];
  }
}

void RealProcess::WriteStandardOutput(std::string_view Bytes) {
  StandardOutput_.Write(Bytes);
  StandardOutput_.Flush();
}

int RealProcess::TakeStopSignal() { return BreakSignalWatch::TakeStop(); }

}  // namespace quarnel
