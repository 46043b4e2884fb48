#ifndef QUARNEL_SYSTEM_REAL_PROCESS_H
#define QUARNEL_SYSTEM_REAL_PROCESS_H

// The real process service, made from main's arguments.

#include <string>

#include "system/process.h"
#include "system/text/output_buffer.h"

namespace quarnel {

// The program's own process: argv, standard output through the buffer that
// the transcript shares, so that their order is kept, and standard error.
class RealProcess : public Process {
 public:
  RealProcess(int ArgumentCount, char** Arguments, OutputBuffer& StandardOutput);

  // The arguments after the program name, joined by single spaces.
  static std::string CommandTailOf(int ArgumentCount, char** Arguments);

  std::string CommandTail() const override { return Tail_; }
  void WriteStandardOutput(std::string_view Bytes) override;
  void WriteStandardError(std::string_view Bytes) override;
  bool StandardErrorIsTerminal() const override;

 private:
  std::string Tail_;
  OutputBuffer& StandardOutput_;
};

}  // namespace quarnel

#endif
