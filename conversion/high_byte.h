#ifndef QUARNEL_CONVERSION_HIGH_BYTE_H
#define QUARNEL_CONVERSION_HIGH_BYTE_H

// Whether a line holds a byte of 128 or more: the long-name mode asks it of
// each line until one does, to settle the list's coding.

#include <algorithm>
#include <string_view>

namespace quarnel {

inline bool HasHighByte(std::string_view Text) {
  return std::any_of(Text.begin(), Text.end(),
                     [](char Byte) { return static_cast<unsigned char>(Byte) >= 128; });
}

}  // namespace quarnel

#endif
