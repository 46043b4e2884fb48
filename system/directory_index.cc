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

}  // namespace

DirectoryIndex::DirectoryIndex(std::span<const ListedName> Listing) {
  std::vector<Entry> Made;
  for (const ListedName& Listed : Listing)
    if (std::optional<Entry> Each = MakeEntry(Listed.Name, Listed.Type)) Made.push_back(*Each);
  Place(std::move(Made));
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

bool DirectoryIndex::KeyBefore(const std::array<char, 12>& Left,
                               const std::array<char, 12>& Right) const {
  ++Comparisons_;
  // Any total order will do: the key's two words as numbers.
  const std::uint64_t LeftFront = LoadEight(Left.data());
  const std::uint64_t RightFront = LoadEight(Right.data());
  if (LeftFront != RightFront) return LeftFront < RightFront;
  return LoadFour(Left.data() + 8) < LoadFour(Right.data() + 8);
}

void DirectoryIndex::Place(std::vector<Entry> Listed) {
  // Each part's winner first among the entries of its key, then kept alone.
  std::sort(Listed.begin(), Listed.end(), [this](const Entry& Left, const Entry& Right) {
    if (KeyBefore(Left.Key, Right.Key)) return true;
    if (KeyBefore(Right.Key, Left.Key)) return false;
    return HostNameBefore(Left.LowerCase, Right.LowerCase);
  });
  Listed.erase(std::unique(Listed.begin(), Listed.end(),
                           [](const Entry& Left, const Entry& Right) {
                             return SameKey(Left.Key, Right.Key);
                           }),
               Listed.end());
  Entries_ = std::move(Listed);
}

std::vector<DirectoryIndex::Entry>::const_iterator DirectoryIndex::LowerBound(
    const std::array<char, 12>& Key) const {
  return std::lower_bound(Entries_.begin(), Entries_.end(), Key,
                          [this](const Entry& Each, const std::array<char, 12>& Wanted) {
                            return KeyBefore(Each.Key, Wanted);
                          });
}

HostEntry DirectoryIndex::Find(std::string_view DosPart) const {
  std::array<char, 12> Key{};
  HostEntry Host;
  if (DosPart.empty() || DosPart.size() > Key.size()) Raise(FailureCode::BadFileName);
  std::memcpy(Key.data(), DosPart.data(), DosPart.size());
  const auto At = LowerBound(Key);
  if (At == Entries_.end() || !SameKey(At->Key, Key)) {
    for (std::size_t Index = 0; Index < DosPart.size(); ++Index)
      Host.Name[Index] = LowerCaseBytes[static_cast<unsigned char>(DosPart[Index])];
    Host.Type = HostRegularFile;
    Host.Listed = false;
    return Host;
  }
  const Entry* Found = &*At;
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
  const auto At = Entries_.begin() + (LowerBound(Made->Key) - Entries_.cbegin());
  if (At == Entries_.end() || !SameKey(At->Key, Made->Key)) {
    Entries_.insert(At, *Made);
  } else if (HostNameBefore(Made->LowerCase, At->LowerCase)) {
    *At = *Made;
  }
}

}  // namespace quarnel
