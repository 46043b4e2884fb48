#ifndef QUARNEL_SYSTEM_LAST_RESORT_H
#define QUARNEL_SYSTEM_LAST_RESORT_H

// The program's last words, for when memory or the runtime has given up: a
// report line made ready at the start and written without asking for memory.

#include <string_view>

namespace quarnel {

// Keeps Line (at most 127 bytes) for WriteLastResortReport. From now on a
// runtime that gives up on an exception gives the screen back, writes the
// line and ends the process with ExitCode.
void PrepareLastResort(std::string_view Line, int ExitCode);
// Writes the prepared line to standard output.
void WriteLastResortReport();

// What each platform does for the last words.
// Writes Bytes to standard output at once, past every buffer.
void WriteStandardOutputNow(std::string_view Bytes);
// Gives the terminal its modes back (the console its cursor), if the program
// took them, without asking for memory.
void GiveTheScreenBackNow();
// Ends the process with ExitCode at once, running no destructors.
[[noreturn]] void EndProcessNow(int ExitCode);

}  // namespace quarnel

#endif
