#ifndef QUARNEL_TESTING_COLLIDING_NAMES_FIXTURE_H
#define QUARNEL_TESTING_COLLIDING_NAMES_FIXTURE_H

// For tests and benchmarks of the directory index: valid 8.3 names that all fall on one hash
// value, the worst an uploader could choose.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quarnel {

// The fold of a DOS part's 12 key bytes (NUL-padded) into 8: the first eight
// as a little-endian word, exclusive-or the last four shifted left by 29. A
// table hashed on this fold puts a whole family of names on one value.
inline std::uint64_t FoldOfKey(const std::string& Part) {
  char Key[12] = {};
  Part.copy(Key, sizeof Key);
  std::uint64_t Front = 0;
  std::uint32_t Back = 0;
  for (int Byte = 7; Byte >= 0; --Byte) Front = Front << 8 | static_cast<unsigned char>(Key[Byte]);
  for (int Byte = 11; Byte >= 8; --Byte) Back = Back << 8 | static_cast<unsigned char>(Key[Byte]);
  return Front ^ (std::uint64_t{Back} << 29);
}

// Whether Byte may stand in an upper-case 8.3 part: not a control, space,
// separator, wildcard, dot, lower-case letter or byte the name form refuses.
inline bool IsPartByte(unsigned char Byte) {
  if (Byte <= 32 || Byte == 127 || (Byte >= 'a' && Byte <= 'z')) return false;
  return std::strchr("\"+,;<=>[]|:*?/\\.", Byte) == nullptr;
}

// Count valid upper-case 8.3 names ("Q" and seven more bytes, a dot, three)
// that all have one fold, as an uploader could make them. Bytes above 127
// are part of the family, as the name form keeps them.
inline std::vector<std::string> CollidingNames(std::size_t Count) {
  std::vector<unsigned char> Extension;
  for (unsigned Byte = 33; Byte < 256; ++Byte)
    if (IsPartByte(static_cast<unsigned char>(Byte)))
      Extension.push_back(static_cast<unsigned char>(Byte));
  const std::uint64_t Fold = FoldOfKey("QUARNEL0.000");
  std::vector<std::string> Names;
  for (unsigned char First : Extension)
    for (unsigned char Second : Extension)
      for (unsigned char Third : Extension) {
        if (Names.size() == Count) return Names;
        const std::uint32_t Back = '.' | std::uint32_t{First} << 8 | std::uint32_t{Second} << 16 |
                                   std::uint32_t{Third} << 24;
        const std::uint64_t Front = Fold ^ (std::uint64_t{Back} << 29);
        std::string Name(8, ' ');
        bool Valid = true;
        for (std::size_t Byte = 0; Byte < 8; ++Byte) {
          Name[Byte] = static_cast<char>(Front >> (8 * Byte));
          Valid = Valid && IsPartByte(static_cast<unsigned char>(Name[Byte]));
        }
        if (!Valid) continue;
        Names.push_back(Name + '.' + static_cast<char>(First) + static_cast<char>(Second) +
                        static_cast<char>(Third));
      }
  return Names;
}

}  // namespace quarnel

#endif
