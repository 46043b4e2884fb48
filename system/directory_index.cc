/*
 * Maps a DOS name part to the host name it stands for through a vector sorted by upper-cased key,
 * one entry per key. Building the index and Add both turn host names into entries by MakeEntry and
 * settle case variants by NameBefore, so the order of arrival does not change the winning name.
 * Find searches the vector in halves; a part without an entry is taken for a lower-case regular
 * file, which is why MakeEntry leaves those out.
 */
#include "system/directory_index.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "system/dos_path.h"
#include "system/failure.h"

namespace quarnel {
namespace {

bool IsUpperCase(char Byte) { return Byte >= 'A' && Byte <= 'Z'; }

char LowerCase(char Byte) { return IsUpperCase(Byte) ? static_cast<char>(Byte - 'A' + 'a') : Byte; }

// Whether Left comes first in byte order, which wins a part for it.
bool NameBefore(const std::array<char, 13>& Left, const std::array<char, 13>& Right) {
  // The views end at the NUL and compare bytes as unsigned, so README.TXT (R is 0x52) comes before
  // readme.txt (r is 0x72).
  return std::string_view(Left.data()) < std::string_view(Right.data());
}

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
  // The length is checked first, because UpperCaseComponent writes into the key, which has no room
  // for more.
  if (HostName.size() > Made.Key.size() || !UpperCaseComponent(HostName, Made.Key.data()))
    return std::nullopt;
  std::copy(HostName.begin(), HostName.end(), Made.Name.begin());
  Made.Type = Type;
  return Made;
}

bool DirectoryIndex::KeyBefore(const PartKey& Left, const PartKey& Right) const {
  ++Comparisons_;
  return PartKeyBefore(Left, Right);
}

void DirectoryIndex::Place(std::vector<Entry> Listed) {
  // Each part's winner first among the entries of its key, then kept alone.
  std::sort(Listed.begin(), Listed.end(), [this](const Entry& Left, const Entry& Right) {
    if (KeyBefore(Left.Key, Right.Key)) return true;
    if (KeyBefore(Right.Key, Left.Key)) return false;
    return NameBefore(Left.Name, Right.Name);
  });
  // unique keeps the first of each run of equal keys, which the sort made the winner.
  Listed.erase(
      std::unique(Listed.begin(), Listed.end(),
                  [](const Entry& Left, const Entry& Right) { return Left.Key == Right.Key; }),
      Listed.end());
  Entries_ = std::move(Listed);
}

std::vector<DirectoryIndex::Entry>::const_iterator DirectoryIndex::LowerBound(
    const PartKey& Key) const {
  return std::lower_bound(
      Entries_.begin(), Entries_.end(), Key,
      [this](const Entry& Each, const PartKey& Wanted) { return KeyBefore(Each.Key, Wanted); });
}

HostEntry DirectoryIndex::Find(std::string_view DosPart) const {
  PartKey Key{};
  HostEntry Host;
  if (DosPart.empty() || DosPart.size() > Key.size()) Raise(FailureCode::BadFileName);
  std::copy(DosPart.begin(), DosPart.end(), Key.begin());
  const auto At = LowerBound(Key);
  if (At == Entries_.end() || At->Key != Key) {
    std::transform(DosPart.begin(), DosPart.end(), Host.Name.begin(), LowerCase);
    Host.Type = HostRegularFile;
    // Tells the caller that this name is derived from the part and was not found in the index.
    Host.Listed = false;
    return Host;
  }
  Host.Name = At->Name;
  Host.Type = At->Type;
  return Host;
}

void DirectoryIndex::Add(std::string_view HostName, unsigned char Type) {
  std::optional<Entry> Made = MakeEntry(HostName, Type);
  if (!Made) return;
  // The distance turns LowerBound's const iterator into one that can be assigned through.
  const auto At = Entries_.begin() + (LowerBound(Made->Key) - Entries_.cbegin());
  if (At == Entries_.end() || At->Key != Made->Key) {
    Entries_.insert(At, *Made);
  } else if (NameBefore(Made->Name, At->Name)) {
    *At = *Made;
  }
}

}  // namespace quarnel
