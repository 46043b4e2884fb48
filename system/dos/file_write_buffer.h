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
  static constexpr std::string_view LineEnd = "\r\n";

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

  // Keeps Front, Back and a CR LF, written out where three Adds would write
  // them out: a line that leaves room after it goes in at once, one that
  // reaches the buffer's end piece by piece.
  template <typename WriteOutFunction>
  void AddLine(std::string_view Front, std::string_view Back, WriteOutFunction&& WriteOut) {
    const std::size_t Size = Front.size() + Back.size() + LineEnd.size();
    if (Size >= Capacity - Used_) {
      Add(Front, WriteOut);
      Add(Back, WriteOut);
      Add(LineEnd, WriteOut);
      return;
    }
    char* To = Data_.get() + Used_;
    To = Copied(Front, To);
    To = Copied(Back, To);
    Copied(LineEnd, To);
    Used_ += Size;
  }

  std::string_view Held() const { return {Data_.get(), Used_}; }
  void Empty() { Used_ = 0; }

 private:
  // Copies Bytes to To (an empty view may have no data at all); gives the
  // place after them.
  static char* Copied(std::string_view Bytes, char* To) {
    if (!Bytes.empty()) std::memcpy(To, Bytes.data(), Bytes.size());
    return To + Bytes.size();
  }

  std::unique_ptr<char[]> Data_;
  std::size_t Used_ = 0;
};

}  // namespace quarnel

#endif
