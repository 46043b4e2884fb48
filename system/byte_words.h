#ifndef QUARNEL_SYSTEM_BYTE_WORDS_H
#define QUARNEL_SYSTEM_BYTE_WORDS_H

#include <cstdint>
#include <cstring>

namespace quarnel {

// Bytes of text looked at as one word, for the loops that pass over every
// byte of a line, a name or a screen row.

inline constexpr std::uint64_t EachByte = 0x0101010101010101ull;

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

// Whether any of the eight bytes of Word is below 32, where every control
// character lies. Exact for the yes or no, not for which byte.
inline bool AnyBelowSpace(std::uint64_t Word) {
  return ((Word - EachByte * 32) & ~Word & EachByte * 128) != 0;
}

}  // namespace quarnel

#endif
