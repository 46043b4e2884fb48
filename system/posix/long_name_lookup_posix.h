#ifndef QUARNEL_SYSTEM_POSIX_LONG_NAME_LOOKUP_POSIX_H
#define QUARNEL_SYSTEM_POSIX_LONG_NAME_LOOKUP_POSIX_H

// The long-name lookup on POSIX: long names found beneath a host directory.

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "system/dos/long_name_index.h"
#include "system/long_name_lookup.h"
#include "system/posix/beneath_opener.h"
#include "system/posix/code_page_text.h"

namespace quarnel {

// Every path is opened beneath the area (BeneathOpener): a link is followed
// while it stays beneath it. A name is first opened as the list spells it,
// which on a host that tells letter cases apart finds exactly the entries of
// that spelling: the common case of a list written by a file manager, and
// it needs no listing. Only when that finds nothing are the directories on
// the way listed (once per run each) and matched by the long-name index;
// once a name has been found so under another spelling than the list's,
// the list does not spell as the directories do, and every later name goes
// through the index first.
//
// A file in a directory that has been listed, shown there as a regular
// file or not shown, is opened without following a link and taken as the
// regular file the listing had it (a snapshot, as FILES.BBS is), with no
// look at what was opened (ProbeByListing). Any other name is checked on
// what was opened (OpenFile), the plain form that Probe::ByOpening keeps
// for every name.
//
// Once prepared, the lookup takes the area's listing from the file view's
// reading of it, when the view's host shares it (PosixFileHost's reader):
// the area is then listed from the start, at no cost of its own, and every
// name in it is probed by the listing. Unprepared, or when nothing shares
// it, the lookup lists the area itself when it first needs to: the plain
// form, which finds the same files.
//
// A list that is not UTF-8 names its files in a code page (DecodeNamesIn):
// a name that has a byte of 128 or more and is not found as its bytes is
// looked up once more decoded to UTF-8 (CodePageText), by the same rule.
class RealLongNameLookup : public LongNameLookup {
 public:
  enum class Probe { ByListing, ByOpening };
  // HostRoot: the area, held open from here on.
  explicit RealLongNameLookup(const std::string& HostRoot,
                              BeneathOpener::Method Resolution = BeneathOpener::Method::Kernel,
                              Probe Probing = Probe::ByListing);
  ~RealLongNameLookup() override;
  RealLongNameLookup(const RealLongNameLookup&) = delete;
  RealLongNameLookup& operator=(const RealLongNameLookup&) = delete;

  void Prepare() override { Prepared_ = true; }
  bool FindFile(std::span<const std::string_view> Parts,
                std::vector<std::string>& Spelling) override;
  void DecodeNamesIn(unsigned CodePage) override;
  unsigned GuessedCodePage() const override { return Guessed_; }

  // The area's listing as the file view's host reads it, entry by entry,
  // so that the area is read once for both. Wanted once prepared and not
  // yet listed; asked once, before the reading.
  bool WantsListing() const;
  // Each entry as the listing gives it (the type is d_type); a regular file
  // without a capital may be left out, as it needs no entry (FindByIndex).
  void Listed(std::string_view Name, unsigned char Type);
  // Every entry has been passed on. Not called when the reading failed.
  void ListingComplete();

  // How many directory listings the lookup has read itself so far.
  int DirectoryReads() const { return DirectoryReads_; }

 private:
  // The outcome of opening a name: a regular file, something else or
  // nothing, or none of that spelling.
  enum class Opened { RegularFile, Refused, NoSuchName };
  // The name found as its parts spell it, by the host's own bytes.
  bool FindAsSpelt(std::span<const std::string_view> Parts, std::vector<std::string>& Spelling);
  // The name found decoded from the list's code page, or the first that
  // finds it (which is then taken), when it has a byte of 128 or more.
  bool FindInCodePage(std::span<const std::string_view> Parts, std::vector<std::string>& Spelling);
  // The name found decoded from CodePage, its spelling encoded back.
  bool FindDecoded(unsigned CodePage, std::span<const std::string_view> Parts,
                   std::vector<std::string>& Spelling);
  Opened OpenFile(const std::string& HostPath);
  // The outcome of OpenFile for the file Name in the directory at
  // HostPrefix, by the listing when the directory has been listed.
  Opened ProbeByListing(const std::string& HostPrefix, std::string_view Name);
  // ExactNameMissing: the name as the list spells it was probed and is not
  // there, which need not be tried again.
  bool FindByIndex(std::span<const std::string_view> Parts, std::vector<std::string>& Spelling,
                   bool ExactNameMissing);
  // The index of the directory at HostPrefix ("" for the area, else such as
  // "sub/dir/"), which holds its names with a capital; nullptr when it
  // cannot be listed or is no directory.
  const LongNameIndex<char>* IndexOf(const std::string& HostPrefix);
  // RegularFile when HostPrefix is a directory that can be listed (the
  // outcome wanted of a part before the last), NoSuchName when nothing has
  // that name, else Refused.
  Opened DirectoryState(const std::string& HostPrefix);

  int RootFd_;
  BeneathOpener Opener_;
  Probe Probing_;
  // A name has been found under another spelling than the list's: from
  // here on the index comes first.
  bool SpellingDiffers_ = false;
  int DirectoryReads_ = 0;
  bool Prepared_ = false;
  bool Decoding_ = false;
  unsigned Taken_ = 0;    // the code page the names are decoded from, 0 while none
  unsigned Guessed_ = 0;  // Taken_, when it was guessed
  std::map<unsigned, std::unique_ptr<CodePageText>> CodePages_;
  std::vector<std::string> Decoded_;
  struct Listing {
    std::optional<LongNameIndex<char>> Index;
    // The names listed as anything but a regular file, sorted.
    std::vector<std::string> NotRegular;
    bool Missing = false;  // nothing of that name
    // Lists the directory open as Fd, which this closes; false when it
    // cannot be listed.
    bool Read(int Fd);
    // Adds an entry of the listing being read; Complete makes them count.
    void Add(std::string_view Name, unsigned char Type);
    void Complete();
  };
  // The listing of the directory at HostPrefix, nullptr until it is read.
  const Listing* ListingAt(const std::string& HostPrefix) const;
  std::map<std::string, Listing, std::less<>> Indexes_;
  const Listing* Area_ = nullptr;  // Indexes_[""] once the area is listed
  Listing Shared_;                 // the area's listing as the file view passes it on
  std::string HostPath_;
  std::string ProbePath_;
};

}  // namespace quarnel

#endif
