#ifndef QUARNEL_TESTING_WINDOWS_PIPE_FIXTURE_H
#define QUARNEL_TESTING_WINDOWS_PIPE_FIXTURE_H

// For tests of standard input and output on Windows: an anonymous pipe.

#include <windows.h>

#include <string>
#include <string_view>

namespace quarnel {

// An anonymous pipe for the tests of standard input and output: each end as
// a C runtime descriptor, as the program's services take them, and closable
// on its own (a writer or reader that goes away).
class TestPipe {
 public:
  TestPipe();
  ~TestPipe();
  TestPipe(const TestPipe&) = delete;
  TestPipe& operator=(const TestPipe&) = delete;

  int ReadDescriptor() const { return ReadFd_; }
  int WriteDescriptor() const { return WriteFd_; }
  void Send(std::string_view Bytes) const;
  // Everything waiting in the pipe now.
  std::string Take() const;
  void CloseWriter();
  void CloseReader();

 private:
  int ReadFd_ = -1;
  int WriteFd_ = -1;
};

}  // namespace quarnel

#endif
