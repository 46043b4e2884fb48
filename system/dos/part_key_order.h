#ifndef QUARNEL_SYSTEM_DOS_PART_KEY_ORDER_H
#define QUARNEL_SYSTEM_DOS_PART_KEY_ORDER_H

// The keys of the directory index and their quick comparison.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace quarnel {

// The order of the directory index's keys (a DOS part, NUL-padded to 12
// bytes): byte order, compared eight and four bytes at a time because the
// index compares keys log n times per file the run looks for.

using PartKey = std::array<char, 12>;

// The bytes at Bytes as one number whose order is their byte order: loaded
// at once, and turned round on a host that keeps the first byte lowest.
template <typename Word>
Word LoadInByteOrder(const char* Bytes) {
  Word Loaded;
  std::memcpy(&Loaded, Bytes, sizeof Loaded);
  if constexpr (std::endian::native == std::endian::little) {
    if constexpr (sizeof(Word) == 8)
      return __builtin_bswap64(Loaded);
    else
      return __builtin_bswap32(Loaded);
  }
  return Loaded;
}

// Whether Left comes before Right in byte order (as PartKeyBeforeByBytes).
inline bool PartKeyBefore(const PartKey& Left, const PartKey& Right) {
  const auto LeftFront = LoadInByteOrder<std::uint64_t>(Left.data());
  const auto RightFront = LoadInByteOrder<std::uint64_t>(Right.data());
  if (LeftFront != RightFront) return LeftFront < RightFront;
  return LoadInByteOrder<std::uint32_t>(Left.data() + 8) <
         LoadInByteOrder<std::uint32_t>(Right.data() + 8);
}

// Whether the keys are equal: a comparison of a known size, which the
// compiler makes of word loads rather than a call.
inline bool PartKeyEqual(const PartKey& Left, const PartKey& Right) {
  return std::memcmp(Left.data(), Right.data(), Left.size()) == 0;
}

// The reference that PartKeyBefore is tested against.
inline bool PartKeyBeforeByBytes(const PartKey& Left, const PartKey& Right) {
  return std::memcmp(Left.data(), Right.data(), Left.size()) < 0;
}

}  // namespace quarnel

#endif
