#ifndef QUARNEL_SYSTEM_DIRECTORY_INDEX_H
#define QUARNEL_SYSTEM_DIRECTORY_INDEX_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quarnel {

// A host directory entry that a DOS name part stands for.
struct HostEntry {
  std::array<char, 13> Name{};  // NUL-terminated, ready for openat.
  unsigned char Type = 0;       // d_type as listed (DT_REG, DT_DIR, ...).
};

// A name and type as a directory listing gives them.
struct ListedName {
  std::string_view Name;
  unsigned char Type = 0;
};

// A directory's listing keyed by the DOS form of its host names, read once so
// that finding a name costs no system call. A host name stands for the DOS
// part that it equals with a to z upper-cased; only names for which that is a
// valid 8.3 part are kept. Where several host names stand for one part, the
// first in byte order wins, which is the upper-case one when there is one.
// Each entry takes 16 bytes.
class DirectoryIndex {
 public:
  DirectoryIndex() = default;
  explicit DirectoryIndex(std::span<const ListedName> Listing);

  // Reads the listing of the directory open as DirectoryFd (the descriptor
  // stays open and unmoved). Returns nothing, with errno set, when the
  // directory cannot be listed.
  static std::optional<DirectoryIndex> Read(int DirectoryFd);

  // The host entry for a DOS part (upper case, as FullDosPath gives it).
  std::optional<HostEntry> Find(std::string_view DosPart) const;

  // Records a host entry made after the listing was read, such as a file the
  // program created; it takes part in the choice of winners like a listed one.
  void Add(std::string_view HostName, unsigned char Type);

  std::size_t Size() const { return Count_; }

 private:
  struct Entry {
    std::array<char, 12> Key;  // The DOS part, NUL-padded.
    std::uint16_t LowerCase;   // Bit I: the host name has a to z at I.
    unsigned char Type;
    unsigned char Length;
  };

  static std::optional<Entry> MakeEntry(std::string_view HostName, unsigned char Type);
  // The slot that holds Key, or the empty one where it would go.
  std::size_t SlotOf(const std::array<char, 12>& Key) const;
  void Grow();

  // Open addressing with linear probing; an empty slot has Length 0. At most
  // half full, one entry per key.
  std::vector<Entry> Slots_;
  std::size_t Count_ = 0;
};

}  // namespace quarnel

#endif
