#include "system/directory_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "system/dos_path.h"

namespace quarnel {
namespace {

bool IsLowerCase(char Byte) { return Byte >= 'a' && Byte <= 'z'; }

}  // namespace

DirectoryIndex::DirectoryIndex(std::span<const ListedName> Listing) {
  for (const ListedName& Listed : Listing) Offer(Listed.Name, Listed.Type);
  KeepWinners();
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
    Index.Offer(Listed->d_name, Listed->d_type);
  }
  int Error = errno;
  closedir(Directory);
  if (Error != 0) {
    errno = Error;
    return std::nullopt;
  }
  Index.KeepWinners();
  return Index;
}

std::optional<DirectoryIndex::Entry> DirectoryIndex::MakeEntry(
    std::string_view HostName, unsigned char Type) {
  Entry Made{};
  if (HostName.empty() || HostName.size() > Made.Key.size())
    return std::nullopt;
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
  if (!IsDosComponent(std::string_view(Made.Key.data(), Made.Length)))
    return std::nullopt;
  return Made;
}

void DirectoryIndex::Offer(std::string_view HostName, unsigned char Type) {
  if (std::optional<Entry> Made = MakeEntry(HostName, Type))
    Entries_.push_back(*Made);
}

namespace {

template <typename T>
bool KeyBefore(const T& Left, const T& Right) {
  return std::memcmp(Left.Key.data(), Right.Key.data(), Left.Key.size()) < 0;
}

template <typename T>
bool SameKey(const T& Left, const T& Right) {
  return Left.Key == Right.Key;
}

// Two host names of one key differ only in the case of letters; at the first
// byte where they differ the upper-case letter comes first in byte order.
bool HostNameBefore(std::uint16_t LeftLowerCase, std::uint16_t RightLowerCase) {
  unsigned Differing = LeftLowerCase ^ RightLowerCase;
  unsigned First = Differing & (~Differing + 1u);
  return First != 0 && (LeftLowerCase & First) == 0;
}

}  // namespace

void DirectoryIndex::KeepWinners() {
  std::sort(Entries_.begin(), Entries_.end(),
            [](const Entry& Left, const Entry& Right) {
              if (!SameKey(Left, Right)) return KeyBefore(Left, Right);
              return HostNameBefore(Left.LowerCase, Right.LowerCase);
            });
  Entries_.erase(std::unique(Entries_.begin(), Entries_.end(), SameKey<Entry>),
                 Entries_.end());
  Entries_.shrink_to_fit();
}

std::optional<HostEntry> DirectoryIndex::Find(std::string_view DosPart) const {
  Entry Wanted{};
  if (DosPart.empty() || DosPart.size() > Wanted.Key.size())
    return std::nullopt;
  std::memcpy(Wanted.Key.data(), DosPart.data(), DosPart.size());
  auto Found = std::lower_bound(Entries_.begin(), Entries_.end(), Wanted,
                                KeyBefore<Entry>);
  if (Found == Entries_.end() || !SameKey(*Found, Wanted)) return std::nullopt;
  HostEntry Host;
  for (std::size_t Index = 0; Index < Found->Length; ++Index) {
    char Byte = Found->Key[Index];
    if (Found->LowerCase & (1u << Index))
      Byte = static_cast<char>(Byte - 'A' + 'a');
    Host.Name[Index] = Byte;
  }
  Host.Type = Found->Type;
  return Host;
}

void DirectoryIndex::Add(std::string_view HostName, unsigned char Type) {
  std::optional<Entry> Made = MakeEntry(HostName, Type);
  if (!Made) return;
  auto Place = std::lower_bound(Entries_.begin(), Entries_.end(), *Made,
                                KeyBefore<Entry>);
  if (Place == Entries_.end() || !SameKey(*Place, *Made)) {
    Entries_.insert(Place, *Made);
    return;
  }
  if (HostNameBefore(Made->LowerCase, Place->LowerCase)) *Place = *Made;
}

}  // namespace quarnel
