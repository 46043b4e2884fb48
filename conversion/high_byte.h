#ifndef QUARNEL_CONVERSION_HIGH_BYTE_H
#define QUARNEL_CONVERSION_HIGH_BYTE_H

// Whether a line holds a byte of 128 or more: asked of every line of the
// long-name mode until one does, so eight bytes at a time.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace quarnel {

// The bytes or-ed together a word at a time, without a test per byte; the
// plain form is std::any_of over the bytes (held equal by a test).
inline bool HasHighByte(std::string_view Text) {
  std::uint64_t AllBits = 0;
  std::size_t At = 0;
  for (; At + sizeof AllBits <= Text.size(); At += sizeof AllBits) {
    std::uint64_t Word;
    std::memcpy(&Word, Text.data() + At, sizeof Word);
    AllBits |= Word;
  }
  for (; At < Text.size(); ++At) AllBits |= static_cast<unsigned char>(Text[At]);
  return (AllBits & 0x8080808080808080u) != 0;
}

}  // namespace quarnel

#endif
