#ifndef QUARNEL_SYSTEM_POSIX_STANDARD_ERROR_H
#define QUARNEL_SYSTEM_POSIX_STANDARD_ERROR_H

// Standard error, the one place the program writes it: the run's notices
// (through the process service) and the note that standard output cannot
// take the transcript.

#include <string_view>

namespace quarnel {

// Writes Bytes to standard error, unbuffered; false when it does not take
// them. Async-signal-safe, errno kept.
bool WriteToStandardError(std::string_view Bytes);

// The one note that standard output cannot take the transcript (a full or
// failing disk, a pipe whose reader has gone), with the system's reason for
// Error; given once a run, later calls do nothing. The run goes on, its exit
// code its own.
void NoteTranscriptLost(int Error);

}  // namespace quarnel

#endif
