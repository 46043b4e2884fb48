#ifndef QUARNEL_SYSTEM_POSIX_STANDARD_ERROR_H
#define QUARNEL_SYSTEM_POSIX_STANDARD_ERROR_H

// The program's few lines on standard error, for what standard output
// cannot show.

#include <string_view>

namespace quarnel {

// Writes "quarnel: ", Text without its line ends, and a line end to
// standard error, unbuffered; false when standard error does not take it
// either. Async-signal-safe, errno kept.
bool WriteStandardErrorLine(std::string_view Text);

// The one note that standard output cannot take the transcript, with the
// system's reason for Error; given once a run, later calls do nothing.
void NoteTranscriptLost(int Error);

}  // namespace quarnel

#endif
