#ifndef QUARNEL_TESTING_FAKE_OUTPUT_FILE_H
#define QUARNEL_TESTING_FAKE_OUTPUT_FILE_H

// An output file in memory, for tests of the writers that take one.

#include <string>
#include <string_view>

#include "system/file_system.h"

namespace quarnel {

// Collects every byte written, at once (it has no buffer to write out).
class FakeOutputFile : public OutputFile {
 public:
  void Write(std::string_view Bytes) override { Written.append(Bytes); }
  void Settle() override {}
  void TakeName() override { Closed = true; }
  void Discard() override { Discarded = Closed = true; }
  void Close() override { Closed = true; }

  std::string Written;
  bool Closed = false;
  bool Discarded = false;
};

}  // namespace quarnel

#endif
