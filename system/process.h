#ifndef QUARNEL_SYSTEM_PROCESS_H
#define QUARNEL_SYSTEM_PROCESS_H

// The process service, the run's link to whoever started it.

#include <string>
#include <string_view>

namespace quarnel {

// The process around the program: its command line, standard output and
// standard error.
class Process {
 public:
  virtual ~Process() = default;
  // What follows the program name on the command line, as typed (the
  // arguments joined by single spaces).
  virtual std::string CommandTail() const = 0;
  // Writes bytes to standard output, beside the console.
  virtual void WriteStandardOutput(std::string_view Bytes) = 0;
  // Writes bytes to standard error at once, unbuffered; a refusal is ignored.
  virtual void WriteStandardError(std::string_view Bytes) = 0;
  // True when standard error is a terminal (on Windows, a console).
  virtual bool StandardErrorIsTerminal() const = 0;
};

}  // namespace quarnel

#endif
