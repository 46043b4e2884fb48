#include "system/posix/output_replacement_posix.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <vector>

#include "system/posix/attribute_carry_over.h"
#include "system/posix/retried_call.h"
#include "system/posix/write_all.h"

namespace quarnel {
namespace {

constexpr int NewFileFlags = O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// The directory Folder opened for reading its flags and putting it on the
// disk; -1 with errno.
int OpenListed(int Folder) {
  return Retried(
      [Folder] { return openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK); });
}

// An unguessable dot-name, so that nobody can take it first on purpose;
// empty when the system gives no randomness.
std::string RandomName() {
  std::array<unsigned char, 16> Random{};
  if (Retried([&Random] { return getrandom(Random.data(), Random.size(), GRND_NONBLOCK); }) !=
      static_cast<ssize_t>(Random.size()))
    return {};
  std::string Name = ".quarnel-";
  for (const unsigned char Byte : Random) {
    std::array<char, 3> Hex{};
    std::snprintf(Hex.data(), Hex.size(), "%02x", Byte);
    Name += Hex.data();
  }
  return Name + ".new";
}

// A directory whose entries may not be removed or replaced: chattr +a, +i.
bool RefusesReplacement(int Folder) {
  const int Listed = OpenListed(Folder);
  if (Listed < 0) return false;
  int Flags = 0;
  const bool Refuses =
      Retried([Listed, &Flags] { return ioctl(Listed, FS_IOC_GETFLAGS, &Flags); }) == 0 &&
      (Flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
  close(Listed);
  return Refuses;
}

// Where creating the new file failed but writing in place can still work.
bool LeavesInPlace(int Error) {
  switch (Error) {
    case ENOSPC:
    case EDQUOT:
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOTSUP:
    case ENOSYS: return true;
    default: return false;
  }
}

// A name refused at the end that copying in place can still give.
bool NameRefused(int Error) {
  switch (Error) {
    case EACCES:
    case EPERM:
    case EXDEV:
    case ENOTSUP:
    case ENOSYS:
    case EMLINK:
    case ENOSPC:
    case EDQUOT:
    case EBUSY:
    case ENOENT:  // no /proc to link a nameless file by
    case EINVAL: return true;
    default: return false;
  }
}

int Closed(int Fd) {
  if (Fd >= 0) close(Fd);
  return -1;
}

}  // namespace

bool OutputReplacement::Begin(int Folder, const char* HostName, int OldFd, const struct stat* Old) {
  Folder_ = Folder;
  HostName_ = HostName;
  Old_ = OldFd;
  if (Old != nullptr && !S_ISREG(Old->st_mode)) {  // a device of its own name
    Written_ = Old_;
    return true;
  }
  if (RefusesReplacement(Folder))
    errno = EPERM;
  else if (BeginReplacement(Old))
    return true;
  if (LeavesInPlace(errno) && BeginInPlace()) return true;
  Old_ = -1;  // the caller's to close
  return false;
}

bool OutputReplacement::BeginReplacement(const struct stat* Old) {
  Replacement_ = NewFile(Old != nullptr ? 0600 : 0666);
  if (Replacement_ < 0) return false;
  if (Old != nullptr && !CarryOver(Old_, *Old, Replacement_)) {
    DropReplacement();
    errno = ENOTSUP;
    return false;
  }
  Written_ = Replacement_;
  return true;
}

bool OutputReplacement::BeginInPlace() {
  if (Old_ >= 0) {
    if (Retried([this] { return ftruncate(Old_, 0); }) != 0) return false;
  } else {
    Old_ = Retried([this] {
      return openat(Folder_, HostName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | NewFileFlags, 0666);
    });
    if (Old_ < 0) return false;
  }
  Written_ = Old_;
  return true;
}

void OutputReplacement::DropReplacement() {
  const int Error = errno;
  if (!TemporaryName_.empty())
    Retried([this] { return unlinkat(Folder_, TemporaryName_.c_str(), 0); });
  TemporaryName_.clear();
  Replacement_ = Closed(Replacement_);
  errno = Error;
}

int OutputReplacement::NewFile(mode_t Mode) {
  if (Made_ == NewFiles::Nameless) {
    const int Nameless = Retried(
        [this, Mode] { return openat(Folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, Mode); });
    if (Nameless >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
      return Nameless;
  }
  for (int Attempt = 0; Attempt < 16; ++Attempt) {
    std::string Name = RandomName();
    if (Name.empty()) {
      errno = ENOSYS;
      return -1;
    }
    const int Fd = Retried([this, &Name, Mode] {
      return openat(Folder_, Name.c_str(), O_RDWR | O_CREAT | O_EXCL | NewFileFlags, Mode);
    });
    if (Fd >= 0) {
      TemporaryName_ = std::move(Name);
      return Fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;  // EEXIST: the randomness is not random
}

OutputReplacement::~OutputReplacement() { Discard(); }

void OutputReplacement::Wrote(std::size_t Bytes) {
  constexpr off_t Stretch = 1 << 20;
  WrittenBytes_ += static_cast<off_t>(Bytes);
  if (WrittenBytes_ - WrittenBack_ < Stretch) return;
  Retried([this] {
    return sync_file_range(Written_, WrittenBack_, WrittenBytes_ - WrittenBack_,
                           SYNC_FILE_RANGE_WRITE);
  });
  WrittenBack_ = WrittenBytes_;
}

int OutputReplacement::Settle() {
  if (Written_ < 0) return 0;
  if (Retried([this] { return fsync(Written_); }) != 0 && errno != EINVAL)  // EINVAL: a device
    return errno;
  // A nameless file that is to replace an output gets a dot-name now, so
  // that the naming is one exchange.
  if (InPlace() || Old_ < 0 || !TemporaryName_.empty()) return 0;
  const int Error = LinkAside();
  return NameRefused(Error) ? 0 : Error;  // the naming copies it in place
}

int OutputReplacement::TakeName() {
  const int Error = TakeNameKeepingOld();
  if (Error != 0) {
    Discard();
    return Error;
  }
  return ConfirmName();
}

int OutputReplacement::TakeNameKeepingOld() {
  if (InPlace()) return 0;
  int Error = LinkIntoPlace();
  if (NameRefused(Error)) {
    Error = CopyIntoPlace();
    Taken_ = Naming::InPlace;
  }
  return Error;
}

void OutputReplacement::RestoreOld() {
  switch (Taken_) {
    case Naming::Exchanged:
      // The old output under its name again; the new file loses its name.
      // Should that fail, the old one stays under the dot-name, not lost.
      Retried(
          [this] { return renameat(Folder_, TemporaryName_.c_str(), Folder_, HostName_.c_str()); });
      TemporaryName_.clear();
      break;
    case Naming::Created:
      Retried([this] { return unlinkat(Folder_, HostName_.c_str(), 0); });
      break;
    case Naming::InPlace:
    case Naming::Replaced:
    case Naming::None: break;  // nothing was kept to go back to
  }
  Taken_ = Naming::None;
  SettleFolder();
  Discard();
}

int OutputReplacement::ConfirmName() {
  Taken_ = Naming::None;
  DropReplacement();  // the old output kept aside, or a new file copied in place
  const int Error = SettleFolder();
  Discard();
  return Error;
}

int OutputReplacement::LinkAs(const char* Name) const {
  if (Retried([this, Name] { return linkat(Replacement_, "", Folder_, Name, AT_EMPTY_PATH); }) == 0)
    return 0;
  std::array<char, 32> Self{};
  std::snprintf(Self.data(), Self.size(), "/proc/self/fd/%d", Replacement_);
  if (Retried([this, &Self, Name] {
        return linkat(AT_FDCWD, Self.data(), Folder_, Name, AT_SYMLINK_FOLLOW);
      }) == 0)
    return 0;
  return errno;
}

// A nameless file can only be linked to a name that is free, so one that
// replaces an existing output gets a dot-name first.
int OutputReplacement::LinkAside() {
  for (int Attempt = 0; Attempt < 16; ++Attempt) {
    std::string Name = RandomName();
    if (Name.empty()) return ENOSYS;
    const int Error = LinkAs(Name.c_str());
    if (Error == EEXIST) continue;
    if (Error == 0) TemporaryName_ = std::move(Name);
    return Error;
  }
  return EEXIST;
}

// One exchange, so that the output's name holds the old file or the new one
// whole at every moment, and the old one stays under the dot-name until the
// naming is confirmed; where the file system cannot exchange, one rename.
int OutputReplacement::LinkIntoPlace() {
  if (TemporaryName_.empty() && Old_ < 0) {
    const int Error = LinkAs(HostName_.c_str());
    if (Error == 0) Taken_ = Naming::Created;
    if (Error != EEXIST) return Error;
  }
  if (TemporaryName_.empty()) {
    if (const int Error = LinkAside(); Error != 0) return Error;
  }
  if (Old_ >= 0) {
    if (Retried([this] {
          return renameat2(Folder_, TemporaryName_.c_str(), Folder_, HostName_.c_str(),
                           RENAME_EXCHANGE);
        }) == 0) {
      Taken_ = Naming::Exchanged;
      return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  }
  if (Retried([this] {
        return renameat(Folder_, TemporaryName_.c_str(), Folder_, HostName_.c_str());
      }) != 0)
    return errno;
  TemporaryName_.clear();
  Taken_ = Old_ >= 0 ? Naming::Replaced : Naming::Created;
  return 0;
}

int OutputReplacement::CopyIntoPlace() {
  if (Old_ < 0) {
    struct stat New;
    const mode_t Mode = fstat(Replacement_, &New) == 0 ? New.st_mode & 0777 : 0600;
    Old_ = Retried([this, Mode] {
      return openat(Folder_, HostName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | NewFileFlags, Mode);
    });
    if (Old_ < 0) return errno;
  }
  if (Retried([this] { return ftruncate(Old_, 0); }) != 0 ||
      Retried([this] { return lseek(Replacement_, 0, SEEK_SET); }) != 0)
    return errno;
  std::vector<char> Block(64 * 1024);
  while (true) {
    const ssize_t Got = read(Replacement_, Block.data(), Block.size());
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) return errno;
    if (Got == 0) break;
    const WriteOutcome Outcome =
        WriteAll(Old_, std::string_view(Block.data(), static_cast<std::size_t>(Got)));
    if (Outcome.Unwritten != 0) return Outcome.Error != 0 ? Outcome.Error : ENOSPC;
  }
  return Retried([this] { return fsync(Old_); }) == 0 ? 0 : errno;
}

int OutputReplacement::SettleFolder() const {
  const int Listed = OpenListed(Folder_);
  if (Listed < 0) return 0;  // a folder that cannot be read: nothing to settle by
  const int Error = Retried([Listed] { return fsync(Listed); }) == 0 || errno == EINVAL ? 0 : errno;
  close(Listed);
  return Error;
}

void OutputReplacement::Discard() {
  // A name taken and neither confirmed nor given back stays.
  Taken_ = Naming::None;
  DropReplacement();
  Old_ = Closed(Old_);
  Written_ = -1;
}

}  // namespace quarnel