#ifndef QUARNEL_SYSTEM_POSIX_REAL_LONG_NAME_LOOKUP_H
#define QUARNEL_SYSTEM_POSIX_REAL_LONG_NAME_LOOKUP_H

// The long-name lookup on POSIX: long names found beneath a host directory.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "system/long_name_index.h"
#include "system/long_name_lookup.h"
#include "system/posix/beneath_opener.h"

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
class RealLongNameLookup : public LongNameLookup {
 public:
  // HostRoot: the area, held open from here on.
  explicit RealLongNameLookup(const std::string& HostRoot,
                              BeneathOpener::Method Resolution = BeneathOpener::Method::Kernel);
  ~RealLongNameLookup() override;
  RealLongNameLookup(const RealLongNameLookup&) = delete;
  RealLongNameLookup& operator=(const RealLongNameLookup&) = delete;

  bool FindFile(std::span<const std::string_view> Parts,
                std::vector<std::string>& Spelling) override;

  // How many directory listings have been read so far.
  int DirectoryReads() const { return DirectoryReads_; }

 private:
  // The outcome of opening a name: a regular file, something else or
  // nothing, or none of that spelling.
  enum class Opened { RegularFile, Refused, NoSuchName };
  Opened OpenFile(const std::string& HostPath);
  bool FindByIndex(std::span<const std::string_view> Parts, std::vector<std::string>& Spelling);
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
  // A name has been found under another spelling than the list's: from
  // here on the index comes first.
  bool SpellingDiffers_ = false;
  int DirectoryReads_ = 0;
  struct Listing {
    std::optional<LongNameIndex<char>> Index;
    bool Missing = false;  // nothing of that name
  };
  std::map<std::string, Listing, std::less<>> Indexes_;
  std::string HostPath_;
};

}  // namespace quarnel

#endif
