#ifndef QUARNEL_SYSTEM_DOS_PART_HASH_H
#define QUARNEL_SYSTEM_DOS_PART_HASH_H

// The keyed hash of the directory index's keys, and the run's secret key for it.

#include <bit>
#include <cstdint>
#include <cstring>

#include "system/dos/part_key_order.h"

namespace quarnel {

// A secret key of the hash: uploaders choose the names, so the hash must be
// one they cannot predict.
struct PartHashKey {
  std::uint64_t K0 = 0;
  std::uint64_t K1 = 0;
};

// The key of this run, drawn from the system's random source the first time
// it is asked for and the same from then on. Where the source fails, it is
// made of the time and the process; a poor key costs only speed, since the
// index bounds its probes whatever the hash gives.
// (system/posix/part_hash_posix.cc, system/windows/part_hash_windows.cc)
const PartHashKey& RunHashKey();

namespace part_hash_detail {

inline void SipRound(std::uint64_t& V0, std::uint64_t& V1, std::uint64_t& V2, std::uint64_t& V3) {
  V0 += V1;
  V1 = std::rotl(V1, 13) ^ V0;
  V0 = std::rotl(V0, 32);
  V2 += V3;
  V3 = std::rotl(V3, 16) ^ V2;
  V0 += V3;
  V3 = std::rotl(V3, 21) ^ V0;
  V2 += V1;
  V1 = std::rotl(V1, 17) ^ V2;
  V2 = std::rotl(V2, 32);
}

}  // namespace part_hash_detail

// SipHash-1-3 of the key's 12 bytes under Secret: a keyed hash that names
// chosen without the key cannot make collide more often than chance.
inline std::uint64_t PartHash(const PartKey& Key, const PartHashKey& Secret) {
  using part_hash_detail::SipRound;
  std::uint64_t Front;
  std::uint32_t Back;
  std::memcpy(&Front, Key.data(), sizeof Front);
  std::memcpy(&Back, Key.data() + 8, sizeof Back);
  const std::uint64_t Last = std::uint64_t{Back} | std::uint64_t{12} << 56;
  std::uint64_t V0 = Secret.K0 ^ 0x736f6d6570736575ull;
  std::uint64_t V1 = Secret.K1 ^ 0x646f72616e646f6dull;
  std::uint64_t V2 = Secret.K0 ^ 0x6c7967656e657261ull;
  std::uint64_t V3 = Secret.K1 ^ 0x7465646279746573ull;
  for (const std::uint64_t Word : {Front, Last}) {
    V3 ^= Word;
    SipRound(V0, V1, V2, V3);
    V0 ^= Word;
  }
  V2 ^= 0xff;
  for (int Round = 0; Round < 3; ++Round) SipRound(V0, V1, V2, V3);
  return V0 ^ V1 ^ V2 ^ V3;
}

}  // namespace quarnel

#endif
