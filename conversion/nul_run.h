#ifndef QUARNEL_CONVERSION_NUL_RUN_H
#define QUARNEL_CONVERSION_NUL_RUN_H

// Where a run of NUL bytes ends, which the line reader skips: a list can
// hold gigabytes of them.

#include <cstdint>
#include <cstring>

namespace quarnel {

// The first byte from From on that is not a NUL, or End: a byte at a time.
inline const char* EndOfNulRunByBytes(const char* From, const char* End) {
  while (From != End && *From == '\0') ++From;
  return From;
}

// The same as EndOfNulRunByBytes, 32 bytes at a time, at the speed of
// memory.
inline const char* EndOfNulRun(const char* From, const char* End) {
  constexpr std::size_t Block = 4 * sizeof(std::uint64_t);
  while (static_cast<std::size_t>(End - From) >= Block) {
    std::uint64_t Words[4];
    std::memcpy(Words, From, Block);
    if ((Words[0] | Words[1] | Words[2] | Words[3]) != 0) break;
    From += Block;
  }
  return EndOfNulRunByBytes(From, End);
}

}  // namespace quarnel

#endif
