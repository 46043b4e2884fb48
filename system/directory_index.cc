#include "system/directory_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "system/byte_words.h"
#include "system/dos_path.h"
#include "system/failure.h"

namespace quarnel {
namespace {

bool IsUpperCase(char Byte) { return Byte >= 'A' && Byte <= 'Z'; }

// Room beyond the listing for a few entries, such as the files the program
// creates, without moving the table.
constexpr std::size_t SpareEntries = 8;

// At most two thirds full, so that linear probing stays short.
std::size_t SlotsFor(std::size_t Entries) { return Entries + Entries / 2 + 1; }
bool HasRoomFor(std::size_t Entries, std::size_t Slots) { return Entries * 3 <= Slots * 2; }

}  // namespace

DirectoryIndex::DirectoryIndex(std::span<const ListedName> Listing) {
  std::vector<Entry> Made;
  for (const ListedName& Listed : Listing)
    if (std::optional<Entry> Each = MakeEntry(Listed.Name, Listed.Type)) Made.push_back(*Each);
  Place(Made);
}

void DirectoryIndex::Place(const std::vector<Entry>& Listed) {
  Reserve(Listed.size() + SpareEntries);
  for (const Entry& Each : Listed) Insert(Each);
}

std::optional<DirectoryIndex::Entry> DirectoryIndex::MakeEntry(std::string_view HostName,
                                                               unsigned char Type) {
  // Its part in lower case opens a lower-case regular file, whatever the part.
  if (Type == HostRegularFile && std::none_of(HostName.begin(), HostName.end(), IsUpperCase))
    return std::nullopt;
  Entry Made{};
  if (HostName.size() > Made.Key.size() || !UpperCaseComponent(HostName, Made.Key.data()))
    return std::nullopt;
  for (std::size_t Index = 0; Index < HostName.size(); ++Index)
    if (Made.Key[Index] != HostName[Index])
      Made.LowerCase |= static_cast<std::uint16_t>(1u << Index);
  Made.Length = static_cast<unsigned char>(HostName.size());
  Made.Type = Type;
  return Made;
}

namespace {

std::uint64_t HashOf(const std::array<char, 12>& Key) {
  std::uint64_t H = LoadEight(Key.data()) ^ (std::uint64_t{LoadFour(Key.data() + 8)} << 29);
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
  return LoadEight(Left.data()) == LoadEight(Right.data()) &&
         LoadFour(Left.data() + 8) == LoadFour(Right.data() + 8);
}

constexpr std::array<char, 256> LowerCaseBytes = [] {
  std::array<char, 256> Bytes{};
  for (std::size_t Byte = 0; Byte < Bytes.size(); ++Byte)
    Bytes[Byte] = static_cast<char>(Byte >= 'A' && Byte <= 'Z' ? Byte - 'A' + 'a' : Byte);
  return Bytes;
}();

// Two host names of one key differ only in the case of letters; at the first
// byte where they differ the upper-case letter comes first in byte order.
bool HostNameBefore(std::uint16_t LeftLowerCase, std::uint16_t RightLowerCase) {
  unsigned Differing = LeftLowerCase ^ RightLowerCase;
  unsigned First = Differing & (~Differing + 1u);
  return First != 0 && (LeftLowerCase & First) == 0;
}

}  // namespace

std::size_t DirectoryIndex::SlotOf(const std::array<char, 12>& Key) const {
  // The hash's top 32 bits scaled to the table, which need not be a power of two.
  const std::size_t Count = Slots_.size();
  std::size_t Slot = static_cast<std::size_t>(((HashOf(Key) >> 32) * Count) >> 32);
  while (Slots_[Slot].Length != 0 && !SameKey(Slots_[Slot].Key, Key))
    Slot = Slot + 1 == Count ? 0 : Slot + 1;
  return Slot;
}

void DirectoryIndex::Reserve(std::size_t Entries) {
  if (HasRoomFor(Entries, Slots_.size())) return;
  const std::vector<Entry> Old = std::exchange(Slots_, std::vector<Entry>(SlotsFor(Entries)));
  for (const Entry& Moved : Old)
    if (Moved.Length != 0) Slots_[SlotOf(Moved.Key)] = Moved;
}

void DirectoryIndex::Insert(const Entry& Made) {
  Entry& Slot = Slots_[SlotOf(Made.Key)];
  if (Slot.Length == 0) {
    Slot = Made;
    ++Count_;
    return;
  }
  if (HostNameBefore(Made.LowerCase, Slot.LowerCase)) Slot = Made;
}

HostEntry DirectoryIndex::Find(std::string_view DosPart) const {
  std::array<char, 12> Key{};
  HostEntry Host;
  if (DosPart.empty() || DosPart.size() > Key.size()) Raise(FailureCode::BadFileName);
  std::memcpy(Key.data(), DosPart.data(), DosPart.size());
  const Entry* Found = Count_ == 0 ? nullptr : &Slots_[SlotOf(Key)];
  if (Found == nullptr || Found->Length == 0) {
    for (std::size_t Index = 0; Index < DosPart.size(); ++Index)
      Host.Name[Index] = LowerCaseBytes[static_cast<unsigned char>(DosPart[Index])];
    Host.Type = HostRegularFile;
    Host.Listed = false;
    return Host;
  }
  // The key with the lower-case letters given back, eight bytes at a time.
  const std::uint64_t Front = LoadEight(Found->Key.data()) | CaseBits[Found->LowerCase & 0xFFu];
  const std::uint32_t Back =
      LoadFour(Found->Key.data() + 8) |
      LoadFour(reinterpret_cast<const char*>(&CaseBits[Found->LowerCase >> 8]));
  std::memcpy(Host.Name.data(), &Front, sizeof Front);
  std::memcpy(Host.Name.data() + 8, &Back, sizeof Back);
  Host.Type = Found->Type;
  return Host;
}

void DirectoryIndex::Add(std::string_view HostName, unsigned char Type) {
  std::optional<Entry> Made = MakeEntry(HostName, Type);
  if (!Made) return;
  if (!HasRoomFor(Count_ + 1, Slots_.size())) Reserve(2 * Count_ + SpareEntries);
  Insert(*Made);
}

}  // namespace quarnel
