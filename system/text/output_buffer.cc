#include "system/text/output_buffer.h"

#include <cstring>

// The buffering, the same on every platform; each platform's WriteOut hands
// the bytes to its descriptor (system/posix/, system/windows/).
namespace quarnel {

OutputBuffer::OutputBuffer(int Descriptor, std::size_t Capacity)
    : Descriptor_(Descriptor), Capacity_(Capacity > 0 ? Capacity : 1), Data_(new char[Capacity_]) {}

OutputBuffer::~OutputBuffer() { Flush(); }

void OutputBuffer::Write(std::string_view Bytes) {
  if (Bytes.empty()) return;
  if (Bytes.size() > Capacity_ - Used_) {
    Flush();
    // Too big to buffer: straight through, order kept since the buffer is empty.
    if (Bytes.size() > Capacity_) {
      WriteOut(Bytes.data(), Bytes.size());
      return;
    }
  }
  std::memcpy(Data_.get() + Used_, Bytes.data(), Bytes.size());
  Used_ += Bytes.size();
}

void OutputBuffer::Flush() {
  WriteOut(Data_.get(), Used_);
  Used_ = 0;
}

}  // namespace quarnel
