#ifndef QUARNEL_SYSTEM_BYTE_WORDS_H
#define QUARNEL_SYSTEM_BYTE_WORDS_H

#include <cstdint>
#include <cstring>

namespace quarnel {

// Bytes looked at as one word: eight or four of them loaded at once from
// any address, as the directory index compares and hashes its keys.

inline std::uint64_t LoadEight(const void* Bytes) {
  std::uint64_t Word;
  std::memcpy(&Word, Bytes, sizeof Word);
  return Word;
}

inline std::uint32_t LoadFour(const void* Bytes) {
  std::uint32_t Word;
  std::memcpy(&Word, Bytes, sizeof Word);
  return Word;
}

}  // namespace quarnel

#endif
