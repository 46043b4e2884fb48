#ifndef QUARNEL_TESTING_FAKE_INPUT_FILE_H
#define QUARNEL_TESTING_FAKE_INPUT_FILE_H

// A fake input file that hands out its bytes in chunks, for tests of the line reader.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "system/file_system.h"

namespace quarnel {

// A file over bytes in memory, which must outlive it. Each read gives at most
// Chunk bytes, as a pipe or a slow disk may, so that a reader's rules are
// also crossed at the edge of a read.
class FakeInputFile : public InputFile {
 public:
  explicit FakeInputFile(std::string_view Bytes, std::size_t Chunk = SIZE_MAX)
      : Rest_(Bytes), Chunk_(Chunk) {}

  std::size_t Read(char* Buffer, std::size_t Size) override {
    const std::size_t Taken = std::min({Size, Chunk_, Rest_.size()});
    Rest_.copy(Buffer, Taken);
    Rest_.remove_prefix(Taken);
    return Taken;
  }
  void Close() override {}

 private:
  std::string_view Rest_;
  std::size_t Chunk_;
};

}  // namespace quarnel

#endif
