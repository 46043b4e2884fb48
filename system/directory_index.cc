#include "system/directory_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <utility>

#include "system/dos_path.h"

namespace quarnel {
namespace {

bool IsLowerCase(char Byte) { return Byte >= 'a' && Byte <= 'z'; }

}  // namespace

DirectoryIndex::DirectoryIndex(std::span<const ListedName> Listing) {
  for (const ListedName& Listed : Listing) Add(Listed.Name, Listed.Type);
}

std::optional<DirectoryIndex> DirectoryIndex::Read(int DirectoryFd) {
  // fdopendir takes over its descriptor, so it gets a copy of its own.
  int ListingFd = openat(DirectoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (ListingFd < 0) return std::nullopt;
  DIR* Directory = fdopendir(ListingFd);
  if (Directory == nullptr) {
    int Error = errno;
    close(ListingFd);
    errno = Error;
    return std::nullopt;
  }
  DirectoryIndex Index;
  while (true) {
    errno = 0;
    const dirent* Listed = readdir(Directory);
    if (Listed == nullptr) break;
    Index.Add(Listed->d_name, Listed->d_type);
  }
  int Error = errno;
  closedir(Directory);
  if (Error != 0) {
    errno = Error;
    return std::nullopt;
  }
  return Index;
}

std::optional<DirectoryIndex::Entry> DirectoryIndex::MakeEntry(std::string_view HostName,
                                                               unsigned char Type) {
  Entry Made{};
  if (HostName.empty() || HostName.size() > Made.Key.size()) return std::nullopt;
  for (std::size_t Index = 0; Index < HostName.size(); ++Index) {
    char Byte = HostName[Index];
    if (IsLowerCase(Byte)) {
      Made.LowerCase |= static_cast<std::uint16_t>(1u << Index);
      Byte = static_cast<char>(Byte - 'a' + 'A');
    }
    Made.Key[Index] = Byte;
  }
  Made.Length = static_cast<unsigned char>(HostName.size());
  Made.Type = Type;
  if (!IsDosComponent(std::string_view(Made.Key.data(), Made.Length))) return std::nullopt;
  return Made;
}

namespace {

std::uint64_t Load64(const char* Bytes) {
  std::uint64_t Value;
  std::memcpy(&Value, Bytes, sizeof Value);
  return Value;
}

std::uint32_t Load32(const char* Bytes) {
  std::uint32_t Value;
  std::memcpy(&Value, Bytes, sizeof Value);
  return Value;
}

std::uint64_t HashOf(const std::array<char, 12>& Key) {
  std::uint64_t H = Load64(Key.data()) ^ (std::uint64_t{Load32(Key.data() + 8)} << 29);
  H ^= H >> 33;  // the mix of MurmurHash3's finaliser
  H *= 0xFF51AFD7ED558CCDull;
  H ^= H >> 33;
  H *= 0xC4CEB9FE1A85EC53ull;
  return H ^ (H >> 33);
}

// For each set of lower-case bits of eight key bytes, the bits that turn
// those bytes (A to Z) into lower case: 0x20 in each byte whose bit is set.
constexpr std::array<std::uint64_t, 256> MakeCaseBits() {
  std::array<std::uint64_t, 256> Bits{};
  for (std::size_t Set = 0; Set < Bits.size(); ++Set) {
    std::array<unsigned char, 8> Bytes{};
    for (std::size_t Byte = 0; Byte < Bytes.size(); ++Byte)
      if ((Set >> Byte) & 1u) Bytes[Byte] = 0x20;
    Bits[Set] = std::bit_cast<std::uint64_t>(Bytes);
  }
  return Bits;
}
constexpr std::array<std::uint64_t, 256> CaseBits = MakeCaseBits();

bool SameKey(const std::array<char, 12>& Left, const std::array<char, 12>& Right) {
  return Load64(Left.data()) == Load64(Right.data()) &&
         Load32(Left.data() + 8) == Load32(Right.data() + 8);
}

// Two host names of one key differ only in the case of letters; at the first
// byte where they differ the upper-case letter comes first in byte order.
bool HostNameBefore(std::uint16_t LeftLowerCase, std::uint16_t RightLowerCase) {
  unsigned Differing = LeftLowerCase ^ RightLowerCase;
  unsigned First = Differing & (~Differing + 1u);
  return First != 0 && (LeftLowerCase & First) == 0;
}

}  // namespace

std::size_t DirectoryIndex::SlotOf(const std::array<char, 12>& Key) const {
  const std::size_t Mask = Slots_.size() - 1;
  std::size_t Slot = static_cast<std::size_t>(HashOf(Key)) & Mask;
  while (Slots_[Slot].Length != 0 && !SameKey(Slots_[Slot].Key, Key)) Slot = (Slot + 1) & Mask;
  return Slot;
}

void DirectoryIndex::Grow() {
  const std::vector<Entry> Old =
      std::exchange(Slots_, std::vector<Entry>(Slots_.empty() ? 16 : Slots_.size() * 2));
  for (const Entry& Moved : Old)
    if (Moved.Length != 0) Slots_[SlotOf(Moved.Key)] = Moved;
}

std::optional<HostEntry> DirectoryIndex::Find(std::string_view DosPart) const {
  std::array<char, 12> Key{};
  if (DosPart.empty() || DosPart.size() > Key.size() || Slots_.empty()) return std::nullopt;
  std::memcpy(Key.data(), DosPart.data(), DosPart.size());
  const Entry& Found = Slots_[SlotOf(Key)];
  if (Found.Length == 0) return std::nullopt;
  // The key with the lower-case letters given back, eight bytes at a time.
  const std::uint64_t Front = Load64(Found.Key.data()) | CaseBits[Found.LowerCase & 0xFFu];
  const std::uint32_t Back = Load32(Found.Key.data() + 8) |
                             Load32(reinterpret_cast<const char*>(&CaseBits[Found.LowerCase >> 8]));
  HostEntry Host;
  std::memcpy(Host.Name.data(), &Front, sizeof Front);
  std::memcpy(Host.Name.data() + 8, &Back, sizeof Back);
  Host.Type = Found.Type;
  return Host;
}

void DirectoryIndex::Add(std::string_view HostName, unsigned char Type) {
  std::optional<Entry> Made = MakeEntry(HostName, Type);
  if (!Made) return;
  if ((Count_ + 1) * 2 > Slots_.size()) Grow();
  Entry& Place = Slots_[SlotOf(Made->Key)];
  if (Place.Length == 0) {
    Place = *Made;
    ++Count_;
    return;
  }
  if (HostNameBefore(Made->LowerCase, Place.LowerCase)) Place = *Made;
}

}  // namespace quarnel
