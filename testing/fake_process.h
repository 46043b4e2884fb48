#ifndef QUARNEL_TESTING_FAKE_PROCESS_H
#define QUARNEL_TESTING_FAKE_PROCESS_H

// A fake process, for tests of the command line and of standard output and error.

#include <string>

#include "system/process.h"

namespace quarnel {

// A command line set by the test; standard output collected.
class FakeProcess : public Process {
 public:
  std::string CommandTail() const override { return Tail; }
  void WriteStandardOutput(std::string_view Bytes) override { StandardOutput += Bytes; }
  void WriteStandardError(std::string_view Bytes) override { StandardError += Bytes; }
  bool StandardErrorIsTerminal() const override { return ErrorsOnTerminal; }
  std::string Tail;
  std::string StandardOutput;
  std::string StandardError;
  bool ErrorsOnTerminal = false;
};

}  // namespace quarnel

#endif
