/*
 * Finds a file beneath the host root from its path parts and reports how the directories really
 * spell it. FindFile tries the parts as bytes, then, if decoding is on, through a code page; both
 * ways end in FindAsSpelt, which probes the exact path and falls back on FindByIndex. Listings are
 * kept in Indexes_ by directory prefix, failed ones included, and Area_ points to the one of the
 * root. Errors that concern the system rather than the name are raised on the way instead of
 * counting as not found.
 */
#include "system/posix/long_name_lookup_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "system/dos/ascii_case.h"
#include "system/failure.h"
#include "system/posix/refusals_posix.h"
#include "system/posix/retried_call.h"

namespace quarnel {
namespace {

// The failures that are the system's own trouble, not the name's.
void RaiseSystemTrouble(int Error) {
  // For other codes this returns, and the caller reads the error as an answer about the name.
  switch (const FailureCode Code = RefusalOf(Error, HostStep::Opening).Code) {
    case FailureCode::TooManyFiles:
    case FailureCode::DeviceIoError:
    case FailureCode::DiskFull:
    case FailureCode::DiskNotReady:
    case FailureCode::DiskMediaError: Raise(Code);
    default: return;
  }
}

void AssignLowerCase(std::string& Into, std::string_view Name) {
  Into.resize(Name.size());
  std::transform(Name.begin(), Name.end(), Into.begin(), AsciiLowerCase);
}

}  // namespace

// Fd is closed on every path: by closedir once fdopendir has taken it over, by hand when it has
// not.
bool RealLongNameLookup::Listing::Read(int Fd) {
  // fdopendir asks fcntl and fstat, either of which a signal may interrupt.
  DIR* Directory = nullptr;
  do {
    Directory = fdopendir(Fd);
  } while (Directory == nullptr && errno == EINTR);
  if (Directory == nullptr) {
    const int Error = errno;
    close(Fd);
    RaiseSystemTrouble(Error);
    return false;
  }
  while (true) {
    // readdir returns null both at the end and on an error; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    const dirent* Next = readdir(Directory);
    if (Next == nullptr && errno == EINTR) continue;  // the same place is read again
    if (Next == nullptr) break;
    Add(Next->d_name, Next->d_type);
  }
  const int Error = errno;
  closedir(Directory);
  if (Error == 0) {
    Complete();
    return true;
  }
  // Half a listing would make existing names look absent. Without an Index, IndexOf reports the
  // directory as one that cannot be listed.
  Index.reset();
  NotRegular.clear();
  RaiseSystemTrouble(Error);
  return false;
}

void RealLongNameLookup::Listing::Add(std::string_view Name, unsigned char Type) {
  if (!Index) Index.emplace();
  // The names without a capital need no entry (see FindByIndex).
  if (HasUpperCase(Name)) Index->Add(Name);
  // "." and ".." are never a part's name.
  if (Type != DT_REG && Name != "." && Name != "..") NotRegular.emplace_back(Name);
}

// An Index that is present but empty means a directory listed without capitals, so it is made even
// if Add never ran. The sorting is what ProbeByListing's binary search relies on.
void RealLongNameLookup::Listing::Complete() {
  if (!Index) Index.emplace();
  Index->Sort();
  std::sort(NotRegular.begin(), NotRegular.end());
}

bool RealLongNameLookup::WantsListing() const { return Prepared_ && Area_ == nullptr; }

// Entries gather in Shared_, which no lookup consults. If the reading breaks off, Area_ stays null
// and IndexOf lists the area itself.
void RealLongNameLookup::Listed(std::string_view Name, unsigned char Type) {
  Shared_.Add(Name, Type);
}

void RealLongNameLookup::ListingComplete() {
  Shared_.Complete();
  // Map nodes do not move as the map grows, so Area_ stays valid while other directories are
  // added.
  Area_ = &Indexes_.emplace("", std::move(Shared_)).first->second;
  Shared_ = {};
}

// If the open fails, RootFd_ is negative and every search ends as not found.
RealLongNameLookup::RealLongNameLookup(const std::string& HostRoot,
                                       BeneathOpener::Method Resolution, Probe Probing)
    : RootFd_(Retried(
          [&HostRoot] { return open(HostRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); })),
      Opener_(RootFd_, Resolution),
      Probing_(Probing) {}

RealLongNameLookup::~RealLongNameLookup() {
  if (RootFd_ >= 0) close(RootFd_);
}

// The file is opened only to learn what it is. O_NONBLOCK keeps a FIFO without a writer from
// holding up the open. Only ENOENT lets the search go on to other spellings.
RealLongNameLookup::Opened RealLongNameLookup::OpenFile(const std::string& HostPath) {
  const int Fd = Opener_.Open(HostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Fd < 0) {
    const int Error = errno;
    RaiseSystemTrouble(Error);
    return Error == ENOENT ? Opened::NoSuchName : Opened::Refused;
  }
  struct stat Status;
  const bool Regular =
      Retried([Fd, &Status] { return fstat(Fd, &Status); }) == 0 && S_ISREG(Status.st_mode);
  close(Fd);
  return Regular ? Opened::RegularFile : Opened::Refused;
}

RealLongNameLookup::Opened RealLongNameLookup::ProbeByListing(const std::string& HostPrefix,
                                                              std::string_view Name) {
  std::string& HostPath = ProbePath_;
  if (HostPrefix.empty())
    HostPath.assign(Name);
  else
    HostPath.assign(HostPrefix) += Name;
  const Listing* Known = ListingAt(HostPrefix);
  // An entry whose type the file system leaves as DT_UNKNOWN is not DT_REG either, so it stands in
  // NotRegular and gets the full check.
  if (Probing_ == Probe::ByOpening || Known == nullptr || !Known->Index ||
      std::binary_search(Known->NotRegular.begin(), Known->NotRegular.end(), Name))
    return OpenFile(HostPath);
  // A part is never empty, "." or "..", nor holds a '/'.
  constexpr int Flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
  const int Fd = HostPrefix.empty() ? Opener_.OpenOwnName(HostPath.c_str(), Flags)
                                    : Opener_.Open(HostPath.c_str(), Flags);
  if (Fd >= 0) {
    close(Fd);
    return Opened::RegularFile;
  }
  const int Error = errno;
  RaiseSystemTrouble(Error);
  // A link made since the listing is followed as any link is.
  if (Error == ELOOP) return OpenFile(HostPath);
  return Error == ENOENT ? Opened::NoSuchName : Opened::Refused;
}

// With CodePage 0 the page stays open until FindInCodePage settles on one.
void RealLongNameLookup::DecodeNamesIn(unsigned CodePage) {
  Decoding_ = true;
  Taken_ = CodePage;
}

bool RealLongNameLookup::FindFile(std::span<const std::string_view> Parts,
                                  std::vector<std::string>& Spelling) {
  return FindAsSpelt(Parts, Spelling) || (Decoding_ && FindInCodePage(Parts, Spelling));
}

bool RealLongNameLookup::FindInCodePage(std::span<const std::string_view> Parts,
                                        std::vector<std::string>& Spelling) {
  const bool Eight = std::any_of(Parts.begin(), Parts.end(), [](std::string_view Part) {
    return std::any_of(Part.begin(), Part.end(),
                       [](char Byte) { return static_cast<unsigned char>(Byte) >= 0x80; });
  });
  if (RootFd_ < 0 || !Eight) return false;
  if (Taken_ != 0) return FindDecoded(Taken_, Parts, Spelling);
  // The first page that finds a file is kept for all later names, so the order matters. Byte 0x80
  // is U+0410 in 866 but U+0402 in 1251: if only the second name exists, 866 finds nothing and
  // 1251 is taken.
  for (const unsigned CodePage : {866u, 1251u, 437u, 850u, 1252u, 1250u}) {
    if (FindDecoded(CodePage, Parts, Spelling)) {
      Taken_ = Guessed_ = CodePage;
      return true;
    }
  }
  return false;
}

bool RealLongNameLookup::FindDecoded(unsigned CodePage, std::span<const std::string_view> Parts,
                                     std::vector<std::string>& Spelling) {
  std::unique_ptr<CodePageText>& Text = CodePages_[CodePage];
  if (!Text) Text = std::make_unique<CodePageText>(CodePage);
  Decoded_.resize(Parts.size());
  for (std::size_t At = 0; At < Parts.size(); ++At)
    if (!Text->Decode(Parts[At], Decoded_[At])) return false;
  // The views point into Decoded_, which must stay unchanged until the search is over.
  const std::vector<std::string_view> Views(Decoded_.begin(), Decoded_.end());
  if (!FindAsSpelt(Views, Spelling)) return false;
  std::string Encoded;
  // The caller gets the spelling back in the list's code page; a part that cannot be encoded keeps
  // the bytes it came with.
  for (std::size_t At = 0; At < Parts.size(); ++At)
    Spelling[At] = Text->Encode(Spelling[At], Encoded) ? Encoded : std::string(Parts[At]);
  return true;
}

bool RealLongNameLookup::FindAsSpelt(std::span<const std::string_view> Parts,
                                     std::vector<std::string>& Spelling) {
  if (RootFd_ < 0 || Parts.empty()) return false;
  // No exact probe has been made here, hence false.
  if (SpellingDiffers_) return FindByIndex(Parts, Spelling, false);
  HostPath_.clear();
  for (std::string_view Part : Parts.first(Parts.size() - 1)) (HostPath_ += Part) += '/';
  switch (ProbeByListing(HostPath_, Parts.back())) {
    case Opened::RegularFile:
      // Assigned in place, which keeps the strings of the name before.
      Spelling.resize(Parts.size());
      std::copy(Parts.begin(), Parts.end(), Spelling.begin());
      return true;
    // The exact name is there but is no regular file, or cannot be opened; other spellings are not
    // tried.
    case Opened::Refused: return false;
    case Opened::NoSuchName: break;
  }
  return FindByIndex(Parts, Spelling, true);
}

// Among the names that equal a part without regard to ASCII letter case,
// the one without a capital is the last in byte order: it is the match only
// when it is the part's exact spelling or the only such name. So the index
// keeps only the names with a capital, and the spelling without one is
// tried on the host: first when it is the part's own, last otherwise.
bool RealLongNameLookup::FindByIndex(std::span<const std::string_view> Parts,
                                     std::vector<std::string>& Spelling, bool ExactNameMissing) {
  // Each part is spelt in place, which keeps the strings of the name before.
  Spelling.resize(Parts.size());
  // Grows by the spelling found, not the one asked for: "SUB" matched as "Sub" makes the next part
  // be sought in "Sub/".
  std::string Prefix;
  for (std::size_t At = 0; At < Parts.size(); ++At) {
    const std::string_view Part = Parts[At];
    const bool Last = At + 1 == Parts.size();
    const LongNameIndex<char>* Index = IndexOf(Prefix);
    if (Index == nullptr) return false;
    const bool Capital = HasUpperCase(Part);
    Opened Own = Opened::NoSuchName;
    if (!Capital) {
      // The earlier probe counts only if the directories came out as the list spells them. That
      // "sub/a.txt" is missing says nothing about "Sub/a.txt".
      const bool TriedAlready =
          Last && ExactNameMissing && std::equal(Parts.begin(), Parts.end() - 1, Spelling.begin());
      Own = TriedAlready ? Opened::NoSuchName
            : Last       ? ProbeByListing(Prefix, Part)
                         : DirectoryState(Prefix + std::string(Part) + '/');
      if (Own == Opened::Refused) return false;
    }
    std::string& Spelt = Spelling[At];
    if (Own == Opened::RegularFile) {
      Spelt.assign(Part);
    } else {
      const std::string_view Listed = Index->Match(Part);
      // The spelling without a capital is the part itself, which was just found missing.
      if (Listed.empty() && !Capital) return false;
      if (Listed.empty())
        AssignLowerCase(Spelt, Part);
      else
        Spelt.assign(Listed);
      if (Last && ProbeByListing(Prefix, Spelt) != Opened::RegularFile) return false;
    }
    if (!Last) (Prefix += Spelt) += '/';
  }
  // Reached only when the whole name was found, so a failed search does not change the order for
  // later names.
  if (!SpellingDiffers_ &&
      !std::equal(Parts.begin(), Parts.end(), Spelling.begin(), Spelling.end()))
    SpellingDiffers_ = true;
  return true;
}

const RealLongNameLookup::Listing* RealLongNameLookup::ListingAt(
    const std::string& HostPrefix) const {
  if (HostPrefix.empty()) return Area_;
  const auto Known = Indexes_.find(HostPrefix);
  return Known == Indexes_.end() ? nullptr : &Known->second;
}

RealLongNameLookup::Opened RealLongNameLookup::DirectoryState(const std::string& HostPrefix) {
  if (IndexOf(HostPrefix) != nullptr) return Opened::RegularFile;  // a directory, as wanted
  // IndexOf leaves a slot behind even when it fails, so the entry is there to be read.
  return Indexes_.find(HostPrefix)->second.Missing ? Opened::NoSuchName : Opened::Refused;
}

const LongNameIndex<char>* RealLongNameLookup::IndexOf(const std::string& HostPrefix) {
  if (const Listing* Known = ListingAt(HostPrefix)) return Known->Index ? &*Known->Index : nullptr;
  // RootFd_ is an O_PATH descriptor, which cannot be read, so "." is opened anew for listing.
  // Other prefixes lose their final slash: "sub/dir/" opens "sub/dir".
  const int Fd =
      HostPrefix.empty()
          ? Retried([this] { return openat(RootFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); })
          : Opener_.Open(HostPrefix.substr(0, HostPrefix.size() - 1).c_str(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int Error = Fd < 0 ? errno : 0;
  if (Fd < 0) RaiseSystemTrouble(Error);
  // The slot is made even when the open failed, so a missing or refused directory is not tried
  // again.
  Listing& Slot = Indexes_[HostPrefix];
  if (HostPrefix.empty()) Area_ = &Slot;
  Slot.Missing = Error == ENOENT;
  if (Fd >= 0 && Slot.Read(Fd)) ++DirectoryReads_;
  return Slot.Index ? &*Slot.Index : nullptr;
}

}  // namespace quarnel
