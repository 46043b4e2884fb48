#include "system/posix/real_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "system/dos/dos_path.h"
#include "system/dos/open_files.h"
#include "system/failure.h"
#include "system/keyboard.h"
#include "system/posix/area_lock.h"
#include "system/posix/output_replacement.h"
#include "system/posix/real_files.h"

namespace quarnel {
namespace {

using SharedState = RealFileSystem::SharedState;
using Identity = RealFileSystem::Identity;

[[noreturn]] void RaiseForReading(int Error, SharedState& State) {
  RaiseRefusal(Error, HostStep::Opening, State);
}

// Opening an existing file for writing or creating one.
[[noreturn]] void RaiseForWriting(int Error, SharedState& State) {
  RaiseRefusal(Error, HostStep::Creating, State);
}

// A listing that cannot be read leaves the directory's files unreachable.
[[noreturn]] void RaiseForListing(int Error, SharedState& State) {
  RaiseRefusal(Error, HostStep::Listing, State);
}

Identity IdentityOf(const struct stat& Status) { return {Status.st_dev, Status.st_ino}; }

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

RealFileSystem::RealFileSystem(const std::string& HostRoot, Interrupts& Breaks,
                               BeneathOpener::Method Resolution)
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
  Root_ = &DirectoryOpenAs(Fd, "", RootSink_);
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

RealFileSystem::Directory& RealFileSystem::DirectoryOpenAs(int Fd, std::string HostPrefix,
                                                           ListingSink* Sink) {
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
  std::function<void(const ListedName&)> PassOn;
  if (Sink != nullptr && Sink->WantsListing())
    PassOn = [Sink](const ListedName& Each) { Sink->Listed(Each.Name, Each.Type); };
  std::optional<DirectoryIndex> Index = DirectoryIndex::Read(Fd, PassOn);
  const int Error = errno;
  close(Fd);
  if (!Index) RaiseForListing(Error, *State_);
  ++DirectoryReads_;
  if (PassOn) Sink->ListingComplete();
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

std::unique_ptr<InputFile> RealFileSystem::OpenListForReading(std::string_view Name) {
  HostEntry Entry;
  const int Fd = OpenHostFile(Name, Entry);
  if (Fd < 0) Raise(FailureCode::FileNotFound);
  // Opened without blocking, so that a FIFO without a writer cannot hold the
  // run before this check; a regular file reads as if it had blocked.
  struct stat Status;
  if (fstat(Fd, &Status) != 0 || !S_ISREG(Status.st_mode)) {
    close(Fd);
    Raise(FailureCode::PathFileAccessError);
  }
  fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<RealInputFile>(Fd, State_, IdentityOf(Status), true);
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
  // Gone since the listing, or a new output of this run that was dropped:
  // there is none.
  if (Fd < 0 && errno == ENOENT) return -1;
  if (Fd < 0) RaiseForWriting(errno, *State_);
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

std::unique_ptr<OutputFile> RealFileSystem::OpenForWriting(std::string_view Name) {
  if (DosDevice Device = DeviceNamed(Name); Device != DosDevice::None)
    RefuseDeviceForWriting(Device);
  const DosFullPath Path(Name);
  const auto [Parent, Entry] = FileEntryAt(Path);
  const int Folder = Parent.HostPrefix.empty() ? RootFd_
                                               : Opener_.Open(Parent.HostPrefix.c_str(),
                                                              O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (Folder < 0) RaiseForWriting(errno, *State_);
  std::unique_ptr<RealOutputFile> File;
  try {
    File = std::make_unique<RealOutputFile>(State_, std::string(Path.View()), Folder, RootFd_);
  } catch (const BreakRequested&) {  // while it waited for the area's lock
    if (Folder != RootFd_) close(Folder);
    throw;
  }
  std::string Storage;
  const int Old = OpenExistingOutput(HostPathOf(Parent.HostPrefix, Entry, Storage), Entry.Listed);
  struct stat Status {};
  if (Old >= 0) {
    Status = CheckOutput(Old);
    fcntl(Old, F_SETFL, fcntl(Old, F_GETFL) & ~O_NONBLOCK);
  }
  // A new output bears the upper-case DOS name.
  const std::string HostName =
      Old >= 0 ? std::string(Entry.Name.data()) : std::string(Path.LastPart());
  if (!File->Replacement().Begin(Folder, HostName.c_str(), Old, Old >= 0 ? &Status : nullptr)) {
    const int Error = errno;
    if (Old >= 0) close(Old);
    RaiseForWriting(Error == EEXIST ? EACCES : Error, *State_);
  }
  if (!Entry.Listed) Parent.Index.Add(Path.LastPart(), DT_REG);
  return File;
}

}  // namespace quarnel
