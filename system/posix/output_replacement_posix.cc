#include "system/posix/output_replacement_posix.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "system/posix/write_all.h"

namespace quarnel {
namespace {

constexpr int NewFileFlags = O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// An unguessable dot-name, so that nobody can take it first on purpose;
// empty when the system gives no randomness.
std::string RandomName() {
  std::array<unsigned char, 16> Random{};
  if (getrandom(Random.data(), Random.size(), GRND_NONBLOCK) != static_cast<ssize_t>(Random.size()))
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
  const int Listed = openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (Listed < 0) return false;
  int Flags = 0;
  const bool Refuses = ioctl(Listed, FS_IOC_GETFLAGS, &Flags) == 0 &&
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

// The names of Fd's extended attributes, each ended by a NUL; nullopt when
// they cannot be read. A file system without them has none.
std::optional<std::vector<char>> AttributeNames(int Fd) {
  while (true) {
    const ssize_t Size = flistxattr(Fd, nullptr, 0);
    if (Size < 0) {
      if (errno == ENOTSUP) return std::vector<char>{};
      return std::nullopt;
    }
    std::vector<char> Names(static_cast<std::size_t>(Size));
    const ssize_t Got = flistxattr(Fd, Names.data(), Names.size());
    if (Got >= 0) {
      Names.resize(static_cast<std::size_t>(Got));
      return Names;
    }
    if (errno != ERANGE) return std::nullopt;  // ERANGE: it grew meanwhile
  }
}

std::optional<std::string> AttributeValue(int Fd, const char* Name) {
  while (true) {
    const ssize_t Size = fgetxattr(Fd, Name, nullptr, 0);
    if (Size < 0) return std::nullopt;
    std::string Value(static_cast<std::size_t>(Size), '\0');
    const ssize_t Got = fgetxattr(Fd, Name, Value.data(), Value.size());
    if (Got >= 0) {
      Value.resize(static_cast<std::size_t>(Got));
      return Value;
    }
    if (errno != ERANGE) return std::nullopt;
  }
}

template <typename Each>
bool ForEachName(const std::vector<char>& Names, Each&& Do) {
  for (std::size_t At = 0; At < Names.size(); At += std::string_view(&Names[At]).size() + 1)
    if (!Do(&Names[At])) return false;
  return true;
}

bool Holds(const std::vector<char>& Names, const char* Name) {
  return !ForEachName(Names, [Name](const char* Each) { return std::string_view(Each) != Name; });
}

// Every extended attribute of From, ACLs included, on To, and none that
// From lacks (a default ACL of the directory, say).
bool CarryAttributes(int From, int To) {
  const std::optional<std::vector<char>> Wanted = AttributeNames(From);
  const std::optional<std::vector<char>> Present = AttributeNames(To);
  if (!Wanted || !Present) return false;
  const bool Carried = ForEachName(*Wanted, [From, To](const char* Name) {
    const std::optional<std::string> Value = AttributeValue(From, Name);
    if (!Value) return errno == ENODATA;  // gone meanwhile
    if (AttributeValue(To, Name) == Value) return true;
    return fsetxattr(To, Name, Value->data(), Value->size(), 0) == 0;
  });
  return Carried && ForEachName(*Present, [&Wanted, To](const char* Name) {
           return Holds(*Wanted, Name) || fremovexattr(To, Name) == 0;
         });
}

// The owner, mode and attributes of Old on the new file To; false where
// one of them could not be carried and the new file would differ.
bool CarryOver(int From, const struct stat& Old, int To) {
  struct stat New;
  if (fstat(To, &New) != 0) return false;
  // A refusal is weighed by what the file then is, not by the answer: a
  // file system that keeps one fixed owner and mode refuses to change them.
  if ((New.st_uid != Old.st_uid || New.st_gid != Old.st_gid) &&
      fchown(To, Old.st_uid, Old.st_gid) != 0) {
  }
  if (fchmod(To, Old.st_mode & 07777) != 0) {
  }
  if (!CarryAttributes(From, To) || fstat(To, &New) != 0) return false;
  return New.st_uid == Old.st_uid && New.st_gid == Old.st_gid &&
         (New.st_mode & 07777) == (Old.st_mode & 07777);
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
    if (ftruncate(Old_, 0) != 0) return false;
  } else {
    Old_ = openat(Folder_, HostName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | NewFileFlags, 0666);
    if (Old_ < 0) return false;
  }
  Written_ = Old_;
  return true;
}

void OutputReplacement::DropReplacement() {
  const int Error = errno;
  if (!TemporaryName_.empty()) unlinkat(Folder_, TemporaryName_.c_str(), 0);
  TemporaryName_.clear();
  Replacement_ = Closed(Replacement_);
  errno = Error;
}

int OutputReplacement::NewFile(mode_t Mode) {
  if (Made_ == NewFiles::Nameless) {
    const int Nameless = openat(Folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, Mode);
    if (Nameless >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
      return Nameless;
  }
  for (int Attempt = 0; Attempt < 16; ++Attempt) {
    std::string Name = RandomName();
    if (Name.empty()) {
      errno = ENOSYS;
      return -1;
    }
    const int Fd = openat(Folder_, Name.c_str(), O_RDWR | O_CREAT | O_EXCL | NewFileFlags, Mode);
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
  sync_file_range(Written_, WrittenBack_, WrittenBytes_ - WrittenBack_, SYNC_FILE_RANGE_WRITE);
  WrittenBack_ = WrittenBytes_;
}

int OutputReplacement::Settle() const {
  if (Written_ < 0) return 0;
  if (fsync(Written_) == 0 || errno == EINVAL) return 0;  // EINVAL: a device
  return errno;
}

int OutputReplacement::TakeName() {
  int Error = 0;
  if (!InPlace()) {
    Error = LinkIntoPlace();
    if (NameRefused(Error)) Error = CopyIntoPlace();
  }
  SettleFolder();
  Discard();
  return Error;
}

int OutputReplacement::LinkIntoPlace() {
  if (!TemporaryName_.empty()) {
    if (renameat(Folder_, TemporaryName_.c_str(), Folder_, HostName_.c_str()) != 0) return errno;
    TemporaryName_.clear();
    return 0;
  }
  // A nameless file can only be linked to a name that is free, so an
  // existing output is replaced by way of a dot-name for the moment between
  // the two calls.
  std::array<char, 32> Self{};
  std::snprintf(Self.data(), Self.size(), "/proc/self/fd/%d", Replacement_);
  auto LinkAs = [this, &Self](const char* Name) {
    if (linkat(Replacement_, "", Folder_, Name, AT_EMPTY_PATH) == 0) return 0;
    if (linkat(AT_FDCWD, Self.data(), Folder_, Name, AT_SYMLINK_FOLLOW) == 0) return 0;
    return errno;
  };
  if (Old_ < 0) {
    const int Error = LinkAs(HostName_.c_str());
    if (Error != EEXIST) return Error;
  }
  for (int Attempt = 0; Attempt < 16; ++Attempt) {
    std::string Name = RandomName();
    if (Name.empty()) return ENOSYS;
    const int Error = LinkAs(Name.c_str());
    if (Error == EEXIST) continue;
    if (Error != 0) return Error;
    TemporaryName_ = std::move(Name);
    return LinkIntoPlace();
  }
  return EEXIST;
}

int OutputReplacement::CopyIntoPlace() {
  if (Old_ < 0) {
    struct stat New;
    const mode_t Mode = fstat(Replacement_, &New) == 0 ? New.st_mode & 0777 : 0600;
    Old_ = openat(Folder_, HostName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | NewFileFlags, Mode);
    if (Old_ < 0) return errno;
  }
  if (ftruncate(Old_, 0) != 0 || lseek(Replacement_, 0, SEEK_SET) != 0) return errno;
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
  return fsync(Old_) == 0 ? 0 : errno;
}

void OutputReplacement::SettleFolder() const {
  const int Listed = openat(Folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (Listed < 0) return;
  fsync(Listed);
  close(Listed);
}

void OutputReplacement::Discard() {
  DropReplacement();
  Old_ = Closed(Old_);
  Written_ = -1;
}

}  // namespace quarnel
