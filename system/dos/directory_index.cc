/*
 * Answers which host directory entry an upper-case DOS name part stands for. Names from a listing
 * or from Add become entries in Entries_, which is either sorted by key or reached through the
 * hashed table Slots_. An empty Slots_ is what marks the sorted form, so a change of form must
 * leave both vectors in step. A lookup pads the part into a key, searches the form in force and
 * answers a miss with the lower-case spelling.
 */
#include "system/dos/directory_index.h"

#include <algorithm>
#include <bit>
#include <string_view>
#include <utility>

#include "system/dos/ascii_case.h"
#include "system/dos/dos_path.h"
#include "system/failure.h"

namespace quarnel {
namespace {

// Whether Left comes first in byte order, which wins a part for it.
bool NameBefore(const std::array<char, 13>& Left, const std::array<char, 13>& Right) {
  // Both arrays must be NUL-terminated, since each view ends at the first NUL. Bytes compare as
  // unsigned: "README.TXT" comes before "ReadMe.TXT" because 'A' (0x41) is below 'a' (0x61).
  return std::string_view(Left.data()) < std::string_view(Right.data());
}

// Must stay a power of two, because SlotOf masks with the slot count less one.
constexpr std::size_t FewestSlots = 16;

// The part a key holds, without its padding (a part holds no NUL).
std::string_view PartOf(const PartKey& Key) {
  return {Key.data(),
          static_cast<std::size_t>(std::find(Key.begin(), Key.end(), '\0') - Key.begin())};
}

}  // namespace

DirectoryIndex::DirectoryIndex(std::span<const ListedName> Listing, std::size_t ProbeBound)
    : DirectoryIndex(ProbeBound) {
  Builder Building;
  for (const ListedName& Listed : Listing) Building.Take(Listed);
  *this = Building.Finish(ProbeBound);
}

bool DirectoryIndex::Builder::Take(const ListedName& Listed) {
  if (!MayNeedEntry(Listed.Name, Listed.Type)) return false;
  // A name that makes no entry still returns true: the result tells only that the name got past
  // MayNeedEntry, not that it was kept.
  if (std::optional<Entry> Made = MakeEntry(Listed.Name, Listed.Type)) Kept_.push_back(*Made);
  return true;
}

DirectoryIndex DirectoryIndex::Builder::Finish(std::size_t ProbeBound) {
  DirectoryIndex Index(ProbeBound);
  Index.Place(std::move(Kept_));
  Kept_.clear();
  return Index;
}

bool DirectoryIndex::MayNeedEntry(std::string_view HostName, unsigned char Type) {
  // Its part in lower case opens a lower-case regular file, whatever the part.
  return Type != HostRegularFile || HasUpperCase(HostName);
}

std::optional<DirectoryIndex::Entry> DirectoryIndex::MakeEntry(std::string_view HostName,
                                                               unsigned char Type) {
  Entry Made{};
  // The length test also guards the copy below: at most 12 bytes go into the 13 of Name, whose
  // zeroed last byte then ends it.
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

bool DirectoryIndex::KeyEqual(const PartKey& Left, const PartKey& Right) const {
  ++Comparisons_;
  return PartKeyEqual(Left, Right);
}

void DirectoryIndex::Place(std::vector<Entry> Listed) {
  Entries_ = std::move(Listed);
  ChooseForm();
}

void DirectoryIndex::ChooseForm() {
  if (MayHash_ && Entries_.size() >= HashedFrom) {
    // A failed SlotAll may already have emptied some losers' names. Their winners are still in
    // Entries_, so PlaceSorted can start from it as it stands.
    if (SlotAll()) return;
    MayHash_ = false;
  }
  PlaceSorted(std::move(Entries_));
}

void DirectoryIndex::PlaceSorted(std::vector<Entry> Listed) {
  Slots_ = {};
  // Each part's winner first among the entries of its key, then kept alone.
  std::sort(Listed.begin(), Listed.end(), [this](const Entry& Left, const Entry& Right) {
    if (KeyBefore(Left.Key, Right.Key)) return true;
    if (KeyBefore(Right.Key, Left.Key)) return false;
    return NameBefore(Left.Name, Right.Name);
  });
  // Entries that the hashed form dropped (their name emptied) leave.
  Listed.erase(std::remove_if(Listed.begin(), Listed.end(),
                              [](const Entry& Each) { return Each.Name[0] == '\0'; }),
               Listed.end());
  // This has to follow the removal of emptied entries: an empty name sorts ahead of its part's
  // winner, and unique keeps the first of each run.
  Listed.erase(std::unique(Listed.begin(), Listed.end(),
                           [](const Entry& Left, const Entry& Right) {
                             return PartKeyEqual(Left.Key, Right.Key);
                           }),
               Listed.end());
  Entries_ = std::move(Listed);
  Shapes_ = {};
  for (const Entry& Each : Entries_) Shapes_.Add(PartOf(Each.Key));
}

void DirectoryIndex::ClearSlots(std::size_t Count) {
  // 1024 entries get 2048 slots, 1025 get bit_ceil(2050) = 4096, and none get 16.
  Slots_.assign(std::max(FewestSlots, std::bit_ceil(2 * Count)), 0);
}

bool DirectoryIndex::SlotAll() {
  ClearSlots(Entries_.size());
  bool Dropped = false;
  for (std::uint32_t At = 0; At < Entries_.size(); ++At) {
    if (!Slot(At)) return false;
    // Checking entry At alone is enough, since Slot empties only the entry it was asked to place,
    // never an earlier one.
    Dropped = Dropped || Entries_[At].Name[0] == '\0';
  }
  if (!Dropped) return true;
  // Case variants of one part are few: the losers leave, and the rest is
  // put into the table again.
  Entries_.erase(std::remove_if(Entries_.begin(), Entries_.end(),
                                [](const Entry& Each) { return Each.Name[0] == '\0'; }),
                 Entries_.end());
  // The erase moved entries to new places, so the numbers in the old table no longer match and
  // every slot is filled afresh.
  ClearSlots(Entries_.size());
  for (std::uint32_t At = 0; At < Entries_.size(); ++At)
    if (!Slot(At)) return false;
  return true;
}

bool DirectoryIndex::Slot(std::uint32_t At) {
  Entry& Placed = Entries_[At];
  const std::uint64_t Hash = PartHash(Placed.Key, Key_);
  for (std::size_t Probe = 0; Probe < ProbeBound_; ++Probe) {
    std::uint32_t& Taken = Slots_[SlotOf(Hash, Probe)];
    if (Taken == 0) {
      Taken = At + 1;
      return true;
    }
    Entry& There = Entries_[Taken - 1];
    if (!KeyEqual(There.Key, Placed.Key)) continue;
    // The winner is copied into the entry that already has a slot, so the table needs no change.
    // On equal names the earlier entry stays, with its type.
    if (NameBefore(Placed.Name, There.Name)) There = Placed;
    Placed.Name[0] = '\0';
    return true;
  }
  return false;
}

const DirectoryIndex::Entry* DirectoryIndex::FindHashed(const PartKey& Key) const {
  const std::uint64_t Hash = PartHash(Key, Key_);
  // Every entry was placed within the bound, so the search ends there too.
  for (std::size_t Probe = 0; Probe < ProbeBound_; ++Probe) {
    const std::uint32_t Taken = Slots_[SlotOf(Hash, Probe)];
    // An empty slot proves a miss: Slot takes the first empty one on the same probe path, and
    // slots are emptied only all together.
    if (Taken == 0) return nullptr;
    const Entry& There = Entries_[Taken - 1];
    if (KeyEqual(There.Key, Key)) return &There;
  }
  return nullptr;
}

std::vector<DirectoryIndex::Entry>::const_iterator DirectoryIndex::LowerBound(
    const PartKey& Key) const {
  return std::lower_bound(
      Entries_.begin(), Entries_.end(), Key,
      [this](const Entry& Each, const PartKey& Wanted) { return KeyBefore(Each.Key, Wanted); });
}

const DirectoryIndex::Entry* DirectoryIndex::FindSorted(const PartKey& Key) const {
  const auto At = LowerBound(Key);
  // The lower bound may be the next greater key, so equality is still to be tested.
  return At == Entries_.end() || !PartKeyEqual(At->Key, Key) ? nullptr : &*At;
}

const DirectoryIndex::Entry* DirectoryIndex::Search(const PartKey& Key) const {
  if (Entries_.empty()) return nullptr;
  return Hashed() ? FindHashed(Key) : FindSorted(Key);
}

PartKey DirectoryIndex::KeyOf(std::string_view DosPart) {
  PartKey Key{};
  // Twelve bytes fill the key with no padding left, which is why PartOf falls back on the array's
  // end.
  if (DosPart.empty() || DosPart.size() > Key.size()) Raise(FailureCode::BadFileName);
  std::copy(DosPart.begin(), DosPart.end(), Key.begin());
  return Key;
}

HostEntry DirectoryIndex::HostEntryOf(const PartKey& Key, const Entry* Found) {
  HostEntry Host;
  if (Found == nullptr) {
    // The padding stays NUL in lower case, which ends the name.
    LowerCaseLetters(Key.data(), Key.size(), Host.Name.data());
    Host.Type = HostRegularFile;
    Host.Listed = false;
    return Host;
  }
  Host.Name = Found->Name;
  Host.Type = Found->Type;
  return Host;
}

HostEntry DirectoryIndex::Find(std::string_view DosPart) const {
  const PartKey Key = KeyOf(DosPart);
  // Shapes_ is not kept up while the table is in use, so it may be asked only in the sorted form;
  // PlaceSorted rebuilds it.
  const bool MayHold = Hashed() || Shapes_.MayHold(DosPart);
  return HostEntryOf(Key, MayHold ? Search(Key) : nullptr);
}

HostEntry DirectoryIndex::FindBySearch(std::string_view DosPart) const {
  const PartKey Key = KeyOf(DosPart);
  return HostEntryOf(Key, Search(Key));
}

void DirectoryIndex::Add(std::string_view HostName, unsigned char Type) {
  // Nothing is lost by returning here: a miss already yields this spelling, and an entry held for
  // the part would win over it.
  if (!MayNeedEntry(HostName, Type)) return;
  std::optional<Entry> Made = MakeEntry(HostName, Type);
  if (!Made) return;
  if (Slots_.empty()) {
    Shapes_.Add(PartOf(Made->Key));
    // Adding the offset to begin() turns the const_iterator into one that the assignment below can
    // write through.
    const auto At = Entries_.begin() + (LowerBound(Made->Key) - Entries_.cbegin());
    if (At == Entries_.end() || !PartKeyEqual(At->Key, Made->Key)) {
      Entries_.insert(At, *Made);
    } else if (NameBefore(Made->Name, At->Name)) {
      *At = *Made;
    }
    if (MayHash_ && Entries_.size() >= HashedFrom) ChooseForm();
    return;
  }
  Entries_.push_back(*Made);
  // With 2048 slots the 1025th entry makes 2050 > 2048, so the whole table is rebuilt at 4096;
  // until then only the new entry is slotted.
  const bool Placed = 2 * Entries_.size() > Slots_.size()
                          ? SlotAll()
                          : Slot(static_cast<std::uint32_t>(Entries_.size() - 1));
  if (!Placed) {
    MayHash_ = false;
    return PlaceSorted(std::move(Entries_));
  }
  // A new entry that Slot dropped is last and no slot refers to it, so it can simply go. After
  // SlotAll the losers have already left.
  if (Entries_.back().Name[0] == '\0') Entries_.pop_back();
}

}  // namespace quarnel
