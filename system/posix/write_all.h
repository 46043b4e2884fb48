#ifndef QUARNEL_SYSTEM_POSIX_WRITE_ALL_H
#define QUARNEL_SYSTEM_POSIX_WRITE_ALL_H

// Writing the whole of a buffer to a descriptor, with the one rule every
// POSIX writer follows on when a stop request ends the writing.

#include <cstddef>
#include <string_view>

namespace quarnel {

// What WriteAll left unwritten, and why.
struct WriteOutcome {
  std::size_t Unwritten = 0;  // the bytes at the end that did not go out; 0: all did
  bool Stopped = false;       // a stop request ended the writing
  int Error = 0;              // else the errno of the write that failed; 0 when it took nothing
};

// True from the first stop request on (SIGTERM, SIGHUP, SIGQUIT, SIGXCPU,
// while the signal watch runs); taking the request does not clear it. The
// writers ask it here rather than through the run's Interrupts: the
// terminal's reset is written from signal handlers, and standard output and
// the display are written below the run's steps, where no Interrupts is
// handed down. Defined with the signal watch.
bool StopRequested();

// Writes all of Bytes to Fd as a blocking write would, past short writes,
// EINTR and EAGAIN (a descriptor without blocking waits for room in poll);
// but once a stop has been requested a write that waits is given up, so
// that a reader that takes nothing cannot hold a program that is to end (a
// regular file never waits). Any other error, or a write that takes
// nothing, ends it at once. Async-signal-safe: write(2) and poll(2) only,
// and errno is kept.
WriteOutcome WriteAll(int Fd, std::string_view Bytes);

}  // namespace quarnel

#endif
