/*
 * Finds a file beneath a host directory from the parts of its name and reports how the directories
 * spell it. FindFile tries the joined path as given and falls back on FindByIndex, which matches
 * part after part against sorted directory listings. Running out of descriptors and I/O errors are
 * raised as failures, while other errors make the name count as not found.
 */
#include "system/posix/real_long_name_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "system/failure.h"

namespace quarnel {
namespace {

// The failures that are the system's own trouble, not the name's.
void RaiseSystemTrouble(int Error) {
  // Any other error returns to the caller, which then gives its own answer for the name.
  if (Error == EMFILE || Error == ENFILE) Raise(FailureCode::TooManyFiles);
  if (Error == EIO) Raise(FailureCode::DeviceIoError);
}

// The names of the directory open as Fd, which this closes.
std::optional<LongNameIndex<char>> ListingOf(int Fd) {
  // On success the stream owns Fd and closedir closes it; only the failure branch has to close it
  // directly.
  DIR* Directory = fdopendir(Fd);
  if (Directory == nullptr) {
    // Saved first, because close may change errno.
    const int Error = errno;
    close(Fd);
    RaiseSystemTrouble(Error);
    return std::nullopt;
  }
  LongNameIndex<char> Index;
  while (true) {
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
    const dirent* Next = readdir(Directory);
    if (Next == nullptr) break;
    const std::string_view Name = Next->d_name;
    if (Name != "." && Name != "..") Index.Add(Name);
  }
  const int Error = errno;
  closedir(Directory);
  RaiseSystemTrouble(Error);
  // A listing broken off by an error is given up whole, as a partial one could miss names.
  if (Error != 0) return std::nullopt;
  Index.Sort();
  return Index;
}

}  // namespace

RealLongNameLookup::RealLongNameLookup(const std::string& HostRoot,
                                       BeneathOpener::Method Resolution)
    : RootFd_(open(HostRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
      Opener_(RootFd_, Resolution) {}

RealLongNameLookup::~RealLongNameLookup() {
  if (RootFd_ >= 0) close(RootFd_);
}

RealLongNameLookup::Opened RealLongNameLookup::OpenFile(const std::string& HostPath) {
  // O_NONBLOCK keeps a FIFO without a writer from holding up the opening, and O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  const int Fd = Opener_.Open(HostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Fd < 0) {
    const int Error = errno;
    RaiseSystemTrouble(Error);
    // Only ENOENT lets FindFile go on to the index; anything else ends the search.
    return Error == ENOENT ? Opened::NoSuchName : Opened::Refused;
  }
  struct stat Status;
  const bool Regular = fstat(Fd, &Status) == 0 && S_ISREG(Status.st_mode);
  close(Fd);
  return Regular ? Opened::RegularFile : Opened::Refused;
}

bool RealLongNameLookup::FindFile(std::span<const std::string_view> Parts,
                                  std::vector<std::string>& Spelling) {
  // Spelling counts only when true is returned: a search by index that fails midway leaves the
  // parts matched so far.
  Spelling.clear();
  if (RootFd_ < 0) return false;
  if (!SpellingDiffers_) {
    HostPath_.clear();
    // The parts "SUB" and "A.ZIP" become "SUB/A.ZIP", with no slash in front.
    for (std::string_view Part : Parts) (HostPath_ += HostPath_.empty() ? "" : "/") += Part;
    switch (OpenFile(HostPath_)) {
      case Opened::RegularFile: Spelling.assign(Parts.begin(), Parts.end()); return true;
      case Opened::Refused: return false;
      case Opened::NoSuchName: break;
    }
  }
  return FindByIndex(Parts, Spelling);
}

bool RealLongNameLookup::FindByIndex(std::span<const std::string_view> Parts,
                                     std::vector<std::string>& Spelling) {
  std::string Prefix;
  for (std::string_view Part : Parts) {
    const LongNameIndex<char>* Index = IndexOf(Prefix);
    if (Index == nullptr) return false;
    const std::string_view Matched = Index->Match(Part);
    if (Matched.empty()) return false;
    Spelling.emplace_back(Matched);
    (Prefix += Matched) += '/';
  }
  // Drops the slash after the last part, so Parts must hold at least one.
  Prefix.pop_back();
  // Set before the opening, so a differing match counts even when it turns out to be no regular
  // file.
  if (!std::equal(Parts.begin(), Parts.end(), Spelling.begin(), Spelling.end()))
    SpellingDiffers_ = true;
  return OpenFile(Prefix) == Opened::RegularFile;
}

const LongNameIndex<char>* RealLongNameLookup::IndexOf(const std::string& HostPrefix) {
  if (auto Known = Indexes_.find(HostPrefix); Known != Indexes_.end())
    return Known->second ? &*Known->second : nullptr;
  // RootFd_ was opened with O_PATH and cannot be listed, so "." is opened anew for reading. Other
  // prefixes lose their final slash: "sub/dir/" is opened as "sub/dir".
  const int Fd = HostPrefix.empty()
                     ? openat(RootFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                     : Opener_.Open(HostPrefix.substr(0, HostPrefix.size() - 1).c_str(),
                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) RaiseSystemTrouble(errno);
  std::optional<LongNameIndex<char>> Index;
  if (Fd >= 0) Index = ListingOf(Fd);
  if (Index) ++DirectoryReads_;
  auto& Slot = Indexes_[HostPrefix] = std::move(Index);
  return Slot ? &*Slot : nullptr;
}

}  // namespace quarnel
