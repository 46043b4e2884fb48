#ifndef QUARNEL_SYSTEM_DOS_FILE_WRITE_BUFFER_H
#define QUARNEL_SYSTEM_DOS_FILE_WRITE_BUFFER_H

// The buffer of a file opened for writing, the same on every platform: each
// platform's output file hands what it holds to its host file.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace quarnel {

// Bytes are kept until the buffer is full, and written out at that moment
// and at the close, so a file always holds whole buffers up to the last.
class FileWriteBuffer {
 public:
  static constexpr std::size_t Capacity = 64 * 1024;

  FileWriteBuffer() : Data_(std::make_unique_for_overwrite<char[]>(Capacity)) {}

  // Keeps Bytes, calling WriteOut() each time the buffer fills; WriteOut
  // writes Held() and calls Empty(), whatever became of the bytes.
  template <typename WriteOutFunction>
  void Add(std::string_view Bytes, WriteOutFunction&& WriteOut) {
    while (!Bytes.empty()) {
      const std::size_t Taken = std::min(Bytes.size(), Capacity - Used_);
      std::memcpy(Data_.get() + Used_, Bytes.data(), Taken);
      Used_ += Taken;
      Bytes.remove_prefix(Taken);
      if (Used_ == Capacity) WriteOut();
    }
  }

  std::string_view Held() const { return {Data_.get(), Used_}; }
  void Empty() { Used_ = 0; }

 private:
  std::unique_ptr<char[]> Data_;
  std::size_t Used_ = 0;
};

}  // namespace quarnel

#endif
