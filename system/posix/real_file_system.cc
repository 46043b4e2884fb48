#include "system/posix/real_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "system/break_signal.h"
#include "system/dos_path.h"
#include "system/failure.h"
#include "system/file_write_buffer.h"
#include "system/keyboard.h"
#include "system/open_files.h"

namespace quarnel {

struct RealFileSystem::SharedState {
  explicit SharedState(Interrupts& Asked) : Breaks(Asked) {}

  Interrupts& Breaks;
  OpenFiles<Identity> Open;
  DeviceDetails LastDeviceError;
};

namespace {

using SharedState = RealFileSystem::SharedState;
using Identity = RealFileSystem::Identity;

constexpr std::int16_t WriteProtected = 0;
constexpr std::int16_t GeneralFailure = 12;

// A device error on drive C: (the only disk) and its failure code.
[[noreturn]] void RaiseDiskError(SharedState& State, std::int16_t DeviceCode, FailureCode Code) {
  State.LastDeviceError = DeviceDetails{DeviceCode, "C:"};
  Raise(Code);
}

[[noreturn]] void RaiseForReading(int Error, SharedState& State) {
  switch (Error) {
    case EACCES:
    case EPERM:
    case EXDEV:  // A link that leads outside the root.
    case EISDIR: Raise(FailureCode::PathFileAccessError);
    case EMFILE:
    case ENFILE: Raise(FailureCode::TooManyFiles);
    case ENOTDIR: Raise(FailureCode::PathNotFound);
    case ETXTBSY:
    case EBUSY: Raise(FailureCode::PermissionDenied);
    case EIO: RaiseDiskError(State, GeneralFailure, FailureCode::DeviceIoError);
    default:  // ENOENT, ELOOP, ENXIO and whatever else refuses the opening.
      Raise(FailureCode::FileNotFound);
  }
}

// Opening an existing file for writing or creating one.
[[noreturn]] void RaiseForWriting(int Error, SharedState& State) {
  switch (Error) {
    case EMFILE:
    case ENFILE:
    case ENOSPC:  // No room for the new directory entry.
    case EDQUOT: Raise(FailureCode::TooManyFiles);
    case EROFS: RaiseDiskError(State, WriteProtected, FailureCode::PermissionDenied);
    case ETXTBSY:
    case EBUSY: Raise(FailureCode::PermissionDenied);
    case EIO: RaiseDiskError(State, GeneralFailure, FailureCode::DeviceIoError);
    case ENOTDIR: Raise(FailureCode::PathNotFound);
    default:  // EACCES, EPERM, EISDIR, EXDEV, ELOOP (a link) and the rest: access denied.
      Raise(FailureCode::PathFileAccessError);
  }
}

// Writing out a buffer, or the closing that completes it.
[[noreturn]] void RaiseForWriteOut(int Error, SharedState& State) {
  switch (Error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: Raise(FailureCode::DiskFull);
    case EROFS: RaiseDiskError(State, WriteProtected, FailureCode::PermissionDenied);
    case EIO: RaiseDiskError(State, GeneralFailure, FailureCode::DeviceIoError);
    default: Raise(FailureCode::PathFileAccessError);
  }
}

// A listing that cannot be read leaves the directory's files unreachable.
[[noreturn]] void RaiseForListing(int Error, SharedState& State) {
  switch (Error) {
    case EACCES:
    case EPERM:
    case EXDEV: Raise(FailureCode::PathFileAccessError);
    case EMFILE:
    case ENFILE: Raise(FailureCode::TooManyFiles);
    case EIO: RaiseDiskError(State, GeneralFailure, FailureCode::DeviceIoError);
    default: Raise(FailureCode::PathNotFound);
  }
}

Identity IdentityOf(const struct stat& Status) { return {Status.st_dev, Status.st_ino}; }

class RealInputFile : public InputFile {
 public:
  RealInputFile(int Fd, std::shared_ptr<SharedState> State, const Identity& File)
      : Fd_(Fd), State_(std::move(State)), File_(File) {
    State_->Open.AddInput(File_);
  }
  ~RealInputFile() override { Close(); }

  std::size_t Read(char* Buffer, std::size_t Size) override {
    while (true) {
      ssize_t Got = read(Fd_, Buffer, Size);
      if (Got >= 0) return static_cast<std::size_t>(Got);
      // Interrupted, or waited: Ctrl-C and the stop requests end the
      // reading, as they end the run before every step.
      if (errno == EINTR) {
        State_->Breaks.ThrowIfRequested();
        continue;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // Opened without blocking: wait here for what a blocking read would
        // (a FIFO whose writer is slow), but, as the program looks for
        // Ctrl-C and the stop signals before every step, let them end the
        // wait; the timeout catches one that came just before poll.
        pollfd Waiting{Fd_, POLLIN, 0};
        poll(&Waiting, 1, 200);
        State_->Breaks.ThrowIfRequested();
        continue;
      }
      if (errno == EIO) RaiseDiskError(*State_, GeneralFailure, FailureCode::DeviceIoError);
      Raise(FailureCode::DeviceIoError);
    }
  }

  void Close() override {
    if (Fd_ < 0) return;
    close(Fd_);
    Fd_ = -1;
    State_->Open.RemoveInput(File_);
  }

 private:
  int Fd_;
  std::shared_ptr<SharedState> State_;
  Identity File_;
};

class RealOutputFile : public OutputFile {
 public:
  RealOutputFile(int Fd, std::shared_ptr<SharedState> State, std::string DosPath)
      : Fd_(Fd), State_(std::move(State)), DosPath_(std::move(DosPath)) {}
  // Dropping an unclosed file closes it without writing out its buffer.
  ~RealOutputFile() override {
    if (Fd_ >= 0) Release();
  }

  void Write(std::string_view Bytes) override {
    Buffer_.Add(Bytes, [this] { WriteOut(); });
  }

  void Close() override {
    if (Fd_ < 0) return;
    try {
      WriteOut();
    } catch (const Failure&) {
      Release();
      throw;
    }
    if (int Error = Release(); Error != 0) RaiseForWriteOut(Error, *State_);
  }

 private:
  // Whatever cannot be written is dropped, so it cannot fail a second time.
  void WriteOut() {
    std::string_view Left = Buffer_.Held();
    Buffer_.Empty();
    while (!Left.empty()) {
      const ssize_t Written = write(Fd_, Left.data(), Left.size());
      if (Written > 0) {
        Left.remove_prefix(static_cast<std::size_t>(Written));
        continue;
      }
      // A write that waits is given up once a stop has been asked for: the
      // program ends, and nothing more is written.
      if (Written < 0 && errno == EINTR && BreakSignalWatch::Stopping()) break;
      if (Written < 0 && errno == EINTR) continue;
      RaiseForWriteOut(Written == 0 ? ENOSPC : errno, *State_);
    }
  }

  // Closes the descriptor; the errno of a failed close(2), else 0.
  int Release() {
    int Error = close(Fd_) == 0 ? 0 : errno;
    Fd_ = -1;
    State_->Open.RemoveOutput(DosPath_);
    return Error == EINTR ? 0 : Error;  // Linux has closed it all the same.
  }

  int Fd_;
  std::shared_ptr<SharedState> State_;
  std::string DosPath_;
  FileWriteBuffer Buffer_;
};

// A listed entry that may be a directory, or a link to one.
bool MayBeDirectory(unsigned char Type) {
  return Type == DT_DIR || Type == DT_LNK || Type == DT_UNKNOWN;
}

bool IsDevice(mode_t Mode) { return S_ISCHR(Mode) || S_ISBLK(Mode); }
bool ListedAsDevice(unsigned char Type) { return Type == DT_CHR || Type == DT_BLK; }

// The root is held as a path only: it need not be readable to be entered.
int OpenRoot(const std::string& HostRoot, int& Error) {
  const int Fd = open(HostRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  Error = Fd < 0 ? errno : 0;
  return Fd;
}

}  // namespace

RealFileSystem::RealFileSystem(const std::string& HostRoot, BeneathOpener::Method Resolution,
                               Interrupts& Breaks)
    : RootFd_(OpenRoot(HostRoot, RootError_)),
      Opener_(RootFd_, Resolution),
      State_(std::make_shared<SharedState>(Breaks)) {}

RealFileSystem::~RealFileSystem() {
  if (RootFd_ >= 0) close(RootFd_);
}

const DeviceDetails& RealFileSystem::LastDeviceError() const { return State_->LastDeviceError; }

RealFileSystem::Directory& RealFileSystem::DirectoryAt(std::string_view DosPath) {
  Directory* Reached = &RootDirectory();
  DosPath.remove_prefix(2);  // "C:"
  while (!DosPath.empty()) {
    DosPath.remove_prefix(1);  // The backslash.
    const std::string_view Part = DosPath.substr(0, DosPath.find('\\'));
    Reached = &SubdirectoryOf(*Reached, Part);
    DosPath.remove_prefix(Part.size());
  }
  return *Reached;
}

RealFileSystem::Directory& RealFileSystem::RootDirectory() {
  if (Root_ != nullptr) return *Root_;
  if (RootFd_ < 0)
    Raise(RootError_ == EACCES ? FailureCode::PathFileAccessError : FailureCode::PathNotFound);
  const int Fd = fcntl(RootFd_, F_DUPFD_CLOEXEC, 0);
  if (Fd < 0) RaiseForListing(errno, *State_);
  Root_ = &DirectoryOpenAs(Fd, "");
  return *Root_;
}

RealFileSystem::Directory& RealFileSystem::SubdirectoryOf(Directory& Parent,
                                                          std::string_view Part) {
  if (auto Found = Parent.Children.find(Part); Found != Parent.Children.end())
    return *Found->second;
  // A directory is always listed: only regular files go unlisted.
  const HostEntry Entry = Parent.Index.Find(Part);
  if (!Entry.Listed || !MayBeDirectory(Entry.Type)) Raise(FailureCode::PathNotFound);
  std::string HostPath = Parent.HostPrefix + Entry.Name.data();
  const int Fd = Opener_.Open(HostPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) RaiseForListing(errno, *State_);
  Directory& Reached = DirectoryOpenAs(Fd, std::move(HostPath) + '/');
  Parent.Children.emplace(std::string(Part), &Reached);
  return Reached;
}

RealFileSystem::Directory& RealFileSystem::DirectoryOpenAs(int Fd, std::string HostPrefix) {
  struct stat Status;
  if (fstat(Fd, &Status) != 0) {
    const int Error = errno;
    close(Fd);
    RaiseForListing(Error, *State_);
  }
  if (auto Known = Directories_.find(IdentityOf(Status)); Known != Directories_.end()) {
    close(Fd);
    return Known->second;
  }
  std::optional<DirectoryIndex> Index = DirectoryIndex::Read(Fd);
  const int Error = errno;
  close(Fd);
  if (!Index) RaiseForListing(Error, *State_);
  ++DirectoryReads_;
  return Directories_
      .emplace(IdentityOf(Status), Directory{std::move(HostPrefix), std::move(*Index), {}})
      .first->second;
}

namespace {

// The host path of Entry in a directory, relative to the root descriptor;
// Storage holds it unless it is the entry's own name.
const char* HostPathOf(const std::string& HostPrefix, const HostEntry& Entry,
                       std::string& Storage) {
  if (HostPrefix.empty()) return Entry.Name.data();
  Storage = HostPrefix;
  Storage += Entry.Name.data();
  return Storage.c_str();
}

}  // namespace

std::unique_ptr<InputFile> RealFileSystem::OpenIfPresent(std::string_view Name) {
  if (DosDevice Device = DeviceNamed(Name); Device != DosDevice::None)
    return OpenDeviceForReading(Device);
  HostEntry Entry;
  const int Fd = OpenHostFile(Name, Entry);
  if (Fd < 0) return nullptr;
  const Identity Opened = CheckOpened(Fd, Entry);
  return std::make_unique<RealInputFile>(Fd, State_, Opened);
}

bool RealFileSystem::ProbeIfPresent(std::string_view Name) {
  if (DeviceNamed(Name) != DosDevice::None) return FileSystem::ProbeIfPresent(Name);
  // Nothing can ask the register of open files between the opening and the
  // closing, so the probe stays out of it.
  HostEntry Entry;
  const int Fd = OpenHostFile(Name, Entry);
  if (Fd < 0) return false;
  if (Entry.Type != HostRegularFile) CheckOpened(Fd, Entry);
  close(Fd);
  return true;
}

std::pair<RealFileSystem::Directory&, HostEntry> RealFileSystem::FileEntryAt(
    const DosFullPath& Path) {
  Directory& Parent = DirectoryAt(Path.Directory());
  const std::string_view Part = Path.LastPart();
  if (Part.empty()) Raise(FailureCode::PathFileAccessError);  // The root.
  const HostEntry Entry = Parent.Index.Find(Part);
  if (Entry.Type == DT_DIR) Raise(FailureCode::PathFileAccessError);
  return {Parent, Entry};
}

int RealFileSystem::OpenHostFile(std::string_view Name, HostEntry& Entry) {
  const DosFullPath Path(Name);
  if (State_->Open.IsOpenForWriting(Path.View())) Raise(FailureCode::FileAlreadyOpen);
  const auto Found = FileEntryAt(Path);
  Entry = Found.second;
  // A link is followed only where the listing showed one.
  const int NoLink = Entry.Type == HostRegularFile ? O_NOFOLLOW : 0;
  std::string Storage;
  const int Fd = Opener_.Open(HostPathOf(Found.first.HostPrefix, Entry, Storage),
                              O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | NoLink);
  // Every directory on the way was listed, so a part that is no directory
  // comes from a link's text: such a link leads nowhere, like a dangling one.
  if (Fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return -1;
  if (Fd < 0) RaiseForReading(errno, *State_);
  return Fd;
}

RealFileSystem::Identity RealFileSystem::CheckOpened(int Fd, const HostEntry& Entry) {
  // What was opened, not what was listed: a link that leads to a directory
  // is a directory, and a device is opened only under its own name, never
  // through a link.
  struct stat Status;
  const bool Known = fstat(Fd, &Status) == 0;
  if (!Known || S_ISDIR(Status.st_mode) ||
      (IsDevice(Status.st_mode) && !ListedAsDevice(Entry.Type))) {
    close(Fd);
    Raise(FailureCode::PathFileAccessError);
  }
  return IdentityOf(Status);
}

int RealFileSystem::OpenExistingOutput(const char* HostPath, bool Listed) {
  // An unlisted name is looked for first, so that nothing is opened for
  // writing that does not exist.
  if (!Listed) {
    const int Found = Opener_.Open(HostPath, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (Found < 0 && errno == ENOENT) return -1;
    if (Found >= 0) close(Found);
  }
  // Opened without blocking, so that a FIFO without a reader cannot hold
  // the program (ENXIO, access denied). Writes then block as usual.
  const int Fd = Opener_.Open(HostPath, O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (Fd < 0) RaiseForWriting(errno, *State_);  // Gone since the listing: ENOENT too.
  return Fd;
}

struct stat RealFileSystem::CheckOutput(int Fd) {
  // A FIFO or socket that did open is no file. No write bit at all is the
  // read-only attribute, which binds root too. A second name of a file, or
  // a file open for reading (DESCRIPT.ION through a link), would lose that
  // file's content to the listing.
  struct stat Opened;
  const bool Refused = fstat(Fd, &Opened) != 0 || S_ISFIFO(Opened.st_mode) ||
                       S_ISSOCK(Opened.st_mode) || (Opened.st_mode & 0222) == 0 ||
                       Opened.st_nlink > 1 || State_->Open.IsOpenForReading(IdentityOf(Opened));
  if (Refused) {
    close(Fd);
    Raise(FailureCode::PathFileAccessError);
  }
  return Opened;
}

int RealFileSystem::EmptiedOutput(int Fd, const Directory& Parent, const char* HostName) {
  const struct stat Old = CheckOutput(Fd);
  if (!S_ISREG(Old.st_mode)) return Fd;  // a device of its own name: nothing to empty
  const int Folder = Parent.HostPrefix.empty() ? RootFd_
                                               : Opener_.Open(Parent.HostPrefix.c_str(),
                                                              O_PATH | O_DIRECTORY | O_CLOEXEC);
  const int Replacement = Folder < 0 ? -1 : ReplaceByNewFile(Folder, HostName, Old);
  const int Error = errno;
  if (Folder >= 0 && Folder != RootFd_) close(Folder);
  if (Replacement >= 0) {
    close(Fd);
    return Replacement;
  }
  // A directory that takes no new name takes no link slipped in either:
  // there the file is emptied in place.
  if ((Error == EACCES || Error == EPERM || Error == EROFS) && ftruncate(Fd, 0) == 0) return Fd;
  close(Fd);
  RaiseForWriting(Error == EEXIST ? EACCES : Error, *State_);
}

namespace {

// A name for the replacement, kept from the DOS view by its leading dot.
std::string ReplacementName(int Attempt) {
  return ".quarnel-" + std::to_string(getpid()) + "-" + std::to_string(Attempt) + ".new";
}

}  // namespace

int RealFileSystem::ReplaceByNewFile(int Folder, const char* HostName, const struct stat& Old) {
  // The checked file is not emptied: a new empty file takes its name in one
  // rename, so that a name given to the old file after the check (a hard
  // link slipped in between) keeps its content. The new file keeps the old
  // one's mode and, where the system lets it, its owner.
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    const std::string Name = ReplacementName(Attempt);
    const int Fd = openat(Folder, Name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (Fd < 0 && errno == EEXIST) continue;
    if (Fd < 0) return -1;
    if (fchown(Fd, Old.st_uid, Old.st_gid) != 0) {
      // Not the owner's to give: the file stays the program's own.
    }
    if (fchmod(Fd, Old.st_mode & 0777) == 0 &&
        renameat(Folder, Name.c_str(), Folder, HostName) == 0)
      return Fd;
    const int Error = errno;
    unlinkat(Folder, Name.c_str(), 0);
    close(Fd);
    errno = Error;
    return -1;
  }
  errno = EEXIST;
  return -1;
}

std::unique_ptr<OutputFile> RealFileSystem::OpenForWriting(std::string_view Name) {
  if (DosDevice Device = DeviceNamed(Name); Device != DosDevice::None)
    RefuseDeviceForWriting(Device);
  const DosFullPath Path(Name);
  const auto [Parent, Entry] = FileEntryAt(Path);
  std::string Storage;
  int Fd = OpenExistingOutput(HostPathOf(Parent.HostPrefix, Entry, Storage), Entry.Listed);
  if (Fd >= 0) {
    Fd = EmptiedOutput(Fd, Parent, Entry.Name.data());
  } else {
    // A new file of its own: O_EXCL, so that nothing made meanwhile under
    // that name is taken over.
    Storage = Parent.HostPrefix;
    Storage += Path.LastPart();
    Fd = Opener_.Open(Storage.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK,
                      0666);
    if (Fd < 0) RaiseForWriting(errno, *State_);
    Parent.Index.Add(Path.LastPart(), DT_REG);
  }
  fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
  State_->Open.AddOutput(Path.View());
  return std::make_unique<RealOutputFile>(Fd, State_, std::string(Path.View()));
}

}  // namespace quarnel
