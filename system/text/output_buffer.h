#ifndef QUARNEL_SYSTEM_TEXT_OUTPUT_BUFFER_H
#define QUARNEL_SYSTEM_TEXT_OUTPUT_BUFFER_H

// The buffer through which everything written to standard output goes.

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

namespace quarnel {

// A buffered writer to a file descriptor that it does not own (standard
// output). Everything written to the descriptor through one buffer keeps its
// order. A write that fails loses its piece, and the platform's part says so
// where it can; a reader that has gone away stops all further writing, without
// ending the program, which runs on to its own end. How each platform hands
// the bytes over, and what else stops the writing there, is said beside its
// part. The destructor flushes.
class OutputBuffer {
 public:
  static constexpr std::size_t DefaultCapacity = 64 * 1024;

  explicit OutputBuffer(int Descriptor, std::size_t Capacity = DefaultCapacity);
  ~OutputBuffer();
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void Write(std::string_view Bytes);
  // The free room at the end of the buffer, for composing bytes in place;
  // Added(Size) then takes its first Size bytes as written.
  std::span<char> Room() { return {Data_.get() + Used_, Capacity_ - Used_}; }
  void Added(std::size_t Size) { Used_ += Size; }
  // Hands everything buffered to the descriptor now.
  void Flush();
  // Whether the writing has stopped for good: the reader has gone away, or
  // what the platform's part adds; writing is dropped from then on.
  bool Stopped() const { return Stopped_; }

 private:
  void WriteOut(const char* Bytes, std::size_t Size);

  int Descriptor_;
  std::size_t Capacity_;
  std::unique_ptr<char[]> Data_;
  std::size_t Used_ = 0;
  bool Stopped_ = false;
};

}  // namespace quarnel

#endif
