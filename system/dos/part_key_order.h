#ifndef QUARNEL_SYSTEM_DOS_PART_KEY_ORDER_H
#define QUARNEL_SYSTEM_DOS_PART_KEY_ORDER_H

// The keys of the directory index and their order.

#include <array>
#include <cstring>

namespace quarnel {

// A DOS part, NUL-padded to 12 bytes.
using PartKey = std::array<char, 12>;

// Byte order, the bytes taken as unsigned whatever the platform's char.
inline bool PartKeyBefore(const PartKey& Left, const PartKey& Right) {
  return std::memcmp(Left.data(), Right.data(), Left.size()) < 0;
}

inline bool PartKeyEqual(const PartKey& Left, const PartKey& Right) {
  return std::memcmp(Left.data(), Right.data(), Left.size()) == 0;
}

}  // namespace quarnel

#endif
