#ifndef QUARNEL_SYSTEM_DOS_DIRECTORY_INDEX_H
#define QUARNEL_SYSTEM_DOS_DIRECTORY_INDEX_H

// The directory index: which host file each DOS name part stands for, listed once per directory.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "system/dos/part_hash.h"
#include "system/dos/part_key_order.h"
#include "system/dos/part_shape_filter.h"

namespace quarnel {

// A listed entry's type is the host's own code, which the index keeps and
// gives back unread, with one exception: HostRegularFile marks a regular
// file whose name, opened in its own spelling, finds that file alone, the
// one type whose lower-case names the index keeps no entry for. A host that
// has no such files never lists this code. (Its value is the one a POSIX
// listing gives, so that the POSIX host passes its types on unchanged.)
inline constexpr unsigned char HostRegularFile = 8;

// The host directory entry that a DOS name part stands for.
struct HostEntry {
  // NUL-terminated, ready for openat; always a name of its directory's own
  // (not empty, no '/', neither "." nor "..").
  std::array<char, 13> Name{};
  unsigned char Type = 0;  // As listed, in the host's codes.
  // False when the part has no entry of its own in the index: Name is then
  // the part in lower case and Type HostRegularFile, for the regular file of
  // that name if the host has one; only opening it tells whether it does.
  bool Listed = true;
};

// A name and type as a directory listing gives them.
struct ListedName {
  std::string_view Name;
  unsigned char Type = 0;
};

// A directory's listing keyed by the DOS form of its host names, read once.
// A host name stands for the DOS part that it equals with a to z
// upper-cased; only names for which that is a valid 8.3 part count. Where
// several host names stand for one part, the first in byte order wins, which
// is the upper-case one when there is one.
//
// A regular file whose name has no upper-case letter needs no entry: it is
// last in byte order among the host names of its part, so it wins only when
// it is the part's one host name, and then the part in lower case opens it.
// Only the other names take room, which leaves nothing to keep or look up in
// an area of lower-case files, the common kind. Such files are seen as they
// are when they are opened, the others as they were listed.
//
// Each entry holds the DOS part and the host name (26 bytes). From
// HashedFrom entries on they are found through a table of slots hashed by
// the run's secret key (PartHash), at most half full, whose probes are
// bounded: a part is found within ProbeBound probes or not at all.
// Uploaders choose the names, and without the key no choice of them makes
// the probes long; should one still run past the bound, the index takes its
// sorted form instead, a vector sorted by DOS part and searched by halving,
// so building never costs more than O(n log n) comparisons and a search
// O(log n). In the sorted form a filter of the parts' shapes
// (PartShapeFilter) turns away most parts that it does not hold before the
// search.
class DirectoryIndex {
  struct Entry;

 public:
  // The most probes a hashed part may take before the index is sorted
  // instead. With the table at most half full, an ordinary part takes more
  // than 32 about once in four billion.
  static constexpr std::size_t DefaultProbeBound = 32;

  // Fewer entries than this are searched by halving, which their few
  // steps, all in the cache, make quicker than the hash (an area of
  // lower-case files keeps only its own few upper-case names).
  static constexpr std::size_t HashedFrom = 1024;

  // ProbeBound 0 keeps the sorted form whatever the size.
  explicit DirectoryIndex(std::size_t ProbeBound = DefaultProbeBound)
      : ProbeBound_(ProbeBound), MayHash_(ProbeBound != 0) {}
  explicit DirectoryIndex(std::span<const ListedName> Listing,
                          std::size_t ProbeBound = DefaultProbeBound);

  // An index built entry by entry as a host reads its listing, keeping only
  // the entries the index needs, so that a large listing is never held whole.
  class Builder {
   public:
    // False for an entry that needs none whatever its part: a regular file
    // without an upper-case letter.
    bool Take(const ListedName& Listed);
    DirectoryIndex Finish(std::size_t ProbeBound = DefaultProbeBound);

   private:
    std::vector<Entry> Kept_;
  };

  // The host entry for a DOS part (upper case, as DosFullPath gives it): a
  // listed one, or else the part in lower case. Raises 64 for a part that
  // the name form never gives (empty, or longer than 12 bytes).
  HostEntry Find(std::string_view DosPart) const;
  // The same without the filter in front of the sorted search: the
  // reference that Find is tested against.
  HostEntry FindBySearch(std::string_view DosPart) const;

  // Records a host entry made after the listing was read, such as a file the
  // program created; it takes part in the choice of winners like a listed one.
  // Linear in the size: it is meant for the few files the program makes.
  void Add(std::string_view HostName, unsigned char Type);

  // The entries kept.
  std::size_t Size() const { return Entries_.size(); }
  // Whether the parts are found through the hashed table, not by halving.
  bool Hashed() const { return !Slots_.empty(); }

  // How many comparisons of DOS parts building and searching have made so
  // far: the measure of the index's work, which the names cannot inflate.
  std::size_t Comparisons() const { return Comparisons_; }

 private:
  struct Entry {
    PartKey Key;                // The DOS part, NUL-padded.
    std::array<char, 13> Name;  // The host name, NUL-terminated.
    unsigned char Type;
  };

  // Whether a host name may need an entry: all but a regular file without
  // an upper-case letter, which its part in lower case opens.
  static bool MayNeedEntry(std::string_view HostName, unsigned char Type);
  // The entry for a host name that may need one, unless it stands for no part.
  static std::optional<Entry> MakeEntry(std::string_view HostName, unsigned char Type);
  // The key of a part; raises 64 for one that the name form never gives.
  static PartKey KeyOf(std::string_view DosPart);
  // The host entry for the part of Key, listed as Found or else unlisted.
  static HostEntry HostEntryOf(const PartKey& Key, const Entry* Found);
  // The entry of Key in either form, or nullptr.
  const Entry* Search(const PartKey& Key) const;
  // Keeps the winner of each part of a listing's entries: hashed, or sorted
  // when they are few or a probe runs past the bound.
  void Place(std::vector<Entry> Listed);
  // The hashed form of Entries_ when they are enough for it, else (and
  // when a probe runs past the bound) the sorted one.
  void ChooseForm();
  // The sorted form of Listed, one entry per part.
  void PlaceSorted(std::vector<Entry> Listed);
  // An empty table of slots for Count entries, at most half full.
  void ClearSlots(std::size_t Count);
  // Puts entry At of Entries_ into the table, or, when its part has an
  // entry there already, makes the winner of the two that entry and marks
  // entry At dropped (an empty name); false when the probe ran past the
  // bound.
  bool Slot(std::uint32_t At);
  // The entry of Key, or nullptr.
  const Entry* FindHashed(const PartKey& Key) const;
  const Entry* FindSorted(const PartKey& Key) const;
  // Entries_ put into a new table; false when a probe ran past the bound.
  bool SlotAll();
  // The first entry whose key is not before Key.
  std::vector<Entry>::const_iterator LowerBound(const PartKey& Key) const;
  bool KeyBefore(const PartKey& Left, const PartKey& Right) const;
  bool KeyEqual(const PartKey& Left, const PartKey& Right) const;
  // The slot of the probe'th try for a part of hash Hash. Masked before it
  // is narrowed, so that a 32-bit size_t takes the same slot.
  std::size_t SlotOf(std::uint64_t Hash, std::size_t Probe) const {
    return static_cast<std::size_t>((Hash + Probe * (Probe + 1) / 2) & (Slots_.size() - 1));
  }

  // One entry per key: in the hashed form in no order, in the sorted one by key.
  std::vector<Entry> Entries_;
  // The hashed form's table: 0 for an empty slot, else the entry's place in
  // Entries_ plus one. Empty in the sorted form.
  std::vector<std::uint32_t> Slots_;
  // The shapes of the sorted form's parts (of every part it held since it
  // was sorted: a part gone leaves its bit, which costs only a search).
  PartShapeFilter Shapes_;
  std::size_t ProbeBound_;
  bool MayHash_;  // false once a probe ran past the bound
  PartHashKey Key_ = RunHashKey();
  mutable std::size_t Comparisons_ = 0;
};

}  // namespace quarnel

#endif
