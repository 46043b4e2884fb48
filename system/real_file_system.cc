#include "system/real_file_system.h"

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
#include "system/keyboard.h"

namespace quarnel {

struct RealFileSystem::SharedState {
  std::vector<std::string> OpenOutputs;  // Full DOS paths, a few at most.
  DeviceDetails LastDeviceError;

  // Asked on every probe. Paths are compared from the end, where those of
  // one directory differ, so that a mismatch is seen at once.
  bool IsOpenForWriting(std::string_view DosPath) const {
    return std::any_of(OpenOutputs.begin(), OpenOutputs.end(), [&](const std::string& Open) {
      return std::equal(Open.rbegin(), Open.rend(), DosPath.rbegin(), DosPath.rend());
    });
  }
  void Forget(const std::string& DosPath) {
    auto Found = std::find(OpenOutputs.begin(), OpenOutputs.end(), DosPath);
    if (Found != OpenOutputs.end()) OpenOutputs.erase(Found);
  }
};

namespace {

using SharedState = RealFileSystem::SharedState;

constexpr std::int16_t WriteProtected = 0;
constexpr std::int16_t GeneralFailure = 12;
constexpr std::size_t OutputBufferSize = 64 * 1024;

// A device error on drive C: (the only disk) and its failure code.
[[noreturn]] void RaiseDiskError(SharedState& State, std::int16_t DeviceCode, FailureCode Code) {
  State.LastDeviceError = DeviceDetails{DeviceCode, "C:"};
  Raise(Code);
}

[[noreturn]] void RaiseForReading(int Error, SharedState& State) {
  switch (Error) {
    case EACCES:
    case EPERM:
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
    default:  // EACCES, EPERM, EISDIR and the rest: access denied.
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
    case EPERM: Raise(FailureCode::PathFileAccessError);
    case EMFILE:
    case ENFILE: Raise(FailureCode::TooManyFiles);
    case EIO: RaiseDiskError(State, GeneralFailure, FailureCode::DeviceIoError);
    default: Raise(FailureCode::PathNotFound);
  }
}

// After a read that was interrupted or waited: Ctrl-C and the stop signals
// end the reading, as they end the run before every step.
void LookForBreakAndStop() {
  if (BreakSignalWatch::Take()) throw BreakRequested{};
  if (const int Signal = BreakSignalWatch::TakeStop()) throw BreakRequested{Signal};
}

int OpenAt(int DirectoryFd, const char* Path, int Flags, mode_t Mode = 0) {
  int Fd;
  do {
    Fd = openat(DirectoryFd, Path, Flags, Mode);
  } while (Fd < 0 && errno == EINTR);
  return Fd;
}

class RealInputFile : public InputFile {
 public:
  RealInputFile(int Fd, std::shared_ptr<SharedState> State) : Fd_(Fd), State_(std::move(State)) {}
  ~RealInputFile() override { Close(); }

  std::size_t Read(char* Buffer, std::size_t Size) override {
    while (true) {
      ssize_t Got = read(Fd_, Buffer, Size);
      if (Got >= 0) return static_cast<std::size_t>(Got);
      if (errno == EINTR) {
        LookForBreakAndStop();
        continue;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // Opened without blocking: wait here for what a blocking read would
        // (a FIFO whose writer is slow), but, as the program looks for
        // Ctrl-C and the stop signals before every step, let them end the
        // wait; the timeout catches one that came just before poll.
        pollfd Waiting{Fd_, POLLIN, 0};
        poll(&Waiting, 1, 200);
        LookForBreakAndStop();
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
  }

 private:
  int Fd_;
  std::shared_ptr<SharedState> State_;
};

// Copies Bytes to To; where the copy ends.
char* CopyOf(std::string_view Bytes, char* To) {
  if (!Bytes.empty())
    std::memcpy(To, Bytes.data(), Bytes.size());  // an empty view may hold no pointer
  return To + Bytes.size();
}

class RealOutputFile : public OutputFile {
 public:
  RealOutputFile(int Fd, std::shared_ptr<SharedState> State, std::string DosPath)
      : Fd_(Fd),
        State_(std::move(State)),
        DosPath_(std::move(DosPath)),
        Buffer_(std::make_unique_for_overwrite<char[]>(OutputBufferSize)) {}
  // Dropping an unclosed file closes it without writing out its buffer.
  ~RealOutputFile() override {
    if (Fd_ >= 0) Release();
  }

  void Write(std::string_view Bytes) override {
    // The common case, kept short: the bytes fit and the buffer stays
    // unfilled, so the write-out comes exactly when the loop below has it.
    // Counting before copying lets the copy end the call.
    if (Bytes.size() < OutputBufferSize - Used_) {
      char* To = Buffer_.get() + Used_;
      Used_ += Bytes.size();
      CopyOf(Bytes, To);
      return;
    }
    WriteFilling(Bytes);
  }

  // One call for a whole line where it fits as a whole.
  void WriteLine(std::string_view Front, std::string_view Back) override {
    const std::size_t Size = Front.size() + Back.size() + 2;
    if (Size >= OutputBufferSize - Used_) return OutputFile::WriteLine(Front, Back);
    char* To = Buffer_.get() + Used_;
    Used_ += Size;
    To = CopyOf(Front, To);
    To = CopyOf(Back, To);
    To[0] = '\r';
    To[1] = '\n';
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
  // Writing that fills the buffer, writing it out each time it is full.
  // Kept out of Write so that the common case needs no saved registers.
  [[gnu::noinline]] void WriteFilling(std::string_view Bytes) {
    while (!Bytes.empty()) {
      std::size_t Taken = std::min(Bytes.size(), OutputBufferSize - Used_);
      std::memcpy(Buffer_.get() + Used_, Bytes.data(), Taken);
      Used_ += Taken;
      Bytes.remove_prefix(Taken);
      if (Used_ == OutputBufferSize) WriteOut();
    }
  }

  // Whatever cannot be written is dropped, so it cannot fail a second time.
  void WriteOut() {
    std::size_t Done = 0;
    while (Done < Used_) {
      ssize_t Written = write(Fd_, Buffer_.get() + Done, Used_ - Done);
      if (Written > 0) {
        Done += static_cast<std::size_t>(Written);
        continue;
      }
      // A write that waits is given up once a stop has been asked for: the
      // program ends, and nothing more is written.
      if (Written < 0 && errno == EINTR && BreakSignalWatch::Stopping()) break;
      if (Written < 0 && errno == EINTR) continue;
      int Error = Written == 0 ? ENOSPC : errno;
      Used_ = 0;
      RaiseForWriteOut(Error, *State_);
    }
    Used_ = 0;
  }

  // Closes the descriptor; the errno of a failed close(2), else 0.
  int Release() {
    int Error = close(Fd_) == 0 ? 0 : errno;
    Fd_ = -1;
    State_->Forget(DosPath_);
    return Error == EINTR ? 0 : Error;  // Linux has closed it all the same.
  }

  int Fd_;
  std::shared_ptr<SharedState> State_;
  std::string DosPath_;
  std::unique_ptr<char[]> Buffer_;
  std::size_t Used_ = 0;
};

// A directory's full DOS path split before its last backslash: "C:\A\B"
// into "C:\A" and "B", "C:\A" into "C:" and "A".
std::pair<std::string_view, std::string_view> SplitLast(std::string_view Path) {
  std::size_t Last = Path.rfind('\\');
  return {Path.substr(0, Last), Path.substr(Last + 1)};
}

bool IsLinkOrUnknown(unsigned char Type) { return Type == DT_LNK || Type == DT_UNKNOWN; }

}  // namespace

RealFileSystem::RealFileSystem(const std::string& HostRoot)
    : RootFd_(open(HostRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      State_(std::make_shared<SharedState>()) {}

RealFileSystem::~RealFileSystem() {
  if (RootFd_ >= 0) close(RootFd_);
}

const DeviceDetails& RealFileSystem::LastDeviceError() const { return State_->LastDeviceError; }

RealFileSystem::Directory& RealFileSystem::DirectoryAt(std::string_view DosPath) {
  if (DosPath.size() == 2 && Root_ != nullptr) return *Root_;  // "C:"
  if (auto Found = Directories_.find(DosPath); Found != Directories_.end()) return Found->second;
  if (DosPath.find('\\') == std::string_view::npos) {
    if (RootFd_ < 0) Raise(FailureCode::PathNotFound);
    Root_ = &ReadDirectory(DosPath, "");
    return *Root_;
  }
  auto [ParentPath, Part] = SplitLast(DosPath);
  Directory& Parent = DirectoryAt(ParentPath);
  // A directory is always listed: only regular files go unlisted.
  const HostEntry Entry = Parent.Index.Find(Part);
  if (!Entry.Listed || !IsDirectory(Parent, Entry)) Raise(FailureCode::PathNotFound);
  return ReadDirectory(DosPath, Parent.HostPrefix + Entry.Name.data() + '/');
}

RealFileSystem::Directory& RealFileSystem::ReadDirectory(std::string_view DosPath,
                                                         std::string HostPrefix) {
  int Fd = RootFd_;
  if (!HostPrefix.empty()) {
    Fd = OpenAt(RootFd_, HostPrefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0) RaiseForListing(errno, *State_);
  }
  std::optional<DirectoryIndex> Index = DirectoryIndex::Read(Fd);
  int Error = errno;
  if (Fd != RootFd_) close(Fd);
  if (!Index) RaiseForListing(Error, *State_);
  ++DirectoryReads_;
  return Directories_
      .emplace(std::string(DosPath), Directory{std::move(HostPrefix), std::move(*Index)})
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

bool RealFileSystem::IsDirectory(const Directory& Parent, const HostEntry& Entry) const {
  if (!IsLinkOrUnknown(Entry.Type)) return Entry.Type == DT_DIR;
  std::string Storage;
  struct stat Status;
  return fstatat(RootFd_, HostPathOf(Parent.HostPrefix, Entry, Storage), &Status, 0) == 0 &&
         S_ISDIR(Status.st_mode);
}

std::unique_ptr<InputFile> RealFileSystem::OpenIfPresent(std::string_view Name) {
  if (DosDevice Device = DeviceNamed(Name); Device != DosDevice::None)
    return OpenDeviceForReading(Device);
  const int Fd = OpenHostFile(Name);
  if (Fd < 0) return nullptr;
  return std::make_unique<RealInputFile>(Fd, State_);
}

bool RealFileSystem::ProbeIfPresent(std::string_view Name) {
  if (DosDevice Device = DeviceNamed(Name); Device != DosDevice::None) {
    OpenDeviceForReading(Device)->Close();
    return true;
  }
  const int Fd = OpenHostFile(Name);
  if (Fd < 0) return false;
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

int RealFileSystem::OpenHostFile(std::string_view Name) {
  const DosFullPath Path(Name);
  if (State_->IsOpenForWriting(Path.View())) Raise(FailureCode::FileAlreadyOpen);
  const auto [Parent, Entry] = FileEntryAt(Path);
  std::string Storage;
  const int Fd = OpenAt(RootFd_, HostPathOf(Parent.HostPrefix, Entry, Storage),
                        O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Fd < 0 && errno == ENOENT) return -1;
  if (Fd < 0) RaiseForReading(errno, *State_);
  struct stat Status;
  if (IsLinkOrUnknown(Entry.Type) && fstat(Fd, &Status) == 0 && S_ISDIR(Status.st_mode)) {
    close(Fd);
    Raise(FailureCode::PathFileAccessError);
  }
  return Fd;
}

std::unique_ptr<OutputFile> RealFileSystem::OpenForWriting(std::string_view Name) {
  if (DosDevice Device = DeviceNamed(Name); Device != DosDevice::None)
    RefuseDeviceForWriting(Device);
  const DosFullPath Path(Name);
  const auto [Parent, Entry] = FileEntryAt(Path);
  std::string Storage;
  const char* HostPath = HostPathOf(Parent.HostPrefix, Entry, Storage);
  struct stat Status;
  const bool Exists = fstatat(RootFd_, HostPath, &Status, 0) == 0;
  if (!Exists && (Entry.Listed || errno != ENOENT)) RaiseForWriting(errno, *State_);
  int Fd;
  if (Exists) {
    // No write bit at all is the read-only attribute, which binds root too;
    // it is checked before the emptying opening touches the file.
    if (S_ISDIR(Status.st_mode) || (Status.st_mode & 0222) == 0)
      Raise(FailureCode::PathFileAccessError);
    Fd = OpenAt(RootFd_, HostPath, O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  } else {
    Storage = Parent.HostPrefix;
    Storage += Path.LastPart();
    Fd = OpenAt(RootFd_, Storage.c_str(),
                O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
    if (Fd >= 0) Parent.Index.Add(Path.LastPart(), DT_REG);
  }
  // Opened without blocking, so that a FIFO without a reader cannot hold
  // the program (ENXIO, access denied); a FIFO or socket that did open is
  // no file either. Writes then block as usual.
  if (Fd < 0) RaiseForWriting(errno, *State_);
  struct stat Opened;
  if (fstat(Fd, &Opened) != 0 || S_ISFIFO(Opened.st_mode) || S_ISSOCK(Opened.st_mode)) {
    close(Fd);
    Raise(FailureCode::PathFileAccessError);
  }
  fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
  State_->OpenOutputs.emplace_back(Path.View());
  return std::make_unique<RealOutputFile>(Fd, State_, std::string(Path.View()));
}

}  // namespace quarnel
