#include "system/posix/file_host_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <utility>

#include "system/dos/dos_file_state.h"
#include "system/failure.h"
#include "system/posix/directory_index_read.h"
#include "system/posix/host_files_posix.h"
#include "system/posix/long_name_lookup_posix.h"
#include "system/posix/output_replacement_posix.h"
#include "system/posix/refusals_posix.h"
#include "system/posix/retried_call.h"

namespace quarnel {
namespace {

// Where a listed directory lies: the path it was listed by, relative to the
// root's descriptor ("" for the root, else "sub/dir/").
struct PosixDirectory : HostDirectory {
  explicit PosixDirectory(std::string Prefix) : HostPrefix(std::move(Prefix)) {}
  std::string HostPrefix;
};

const std::string& PrefixOf(const HostDirectory& Directory) {
  return static_cast<const PosixDirectory&>(Directory).HostPrefix;
}

int DescriptorOf(HostHandle Handle) { return static_cast<int>(Handle); }

HostIdentity IdentityOf(const struct stat& Status) {
  return {static_cast<std::uint64_t>(Status.st_dev), static_cast<std::uint64_t>(Status.st_ino)};
}

bool IsDevice(mode_t Mode) { return S_ISCHR(Mode) || S_ISBLK(Mode); }
bool ListedAsDevice(unsigned char Type) { return Type == DT_CHR || Type == DT_BLK; }

[[noreturn]] void Refuse(int Error, HostStep Step, DosFileState& State) {
  State.Refuse(static_cast<HostError>(Error), Step);
}

// What fstat says of an open file; its refusal raises as a listing's would,
// the file left to its caller to close.
struct stat StatusOf(int Fd, DosFileState& State) {
  struct stat Status;
  if (Retried([Fd, &Status] { return fstat(Fd, &Status); }) != 0)
    Refuse(errno, HostStep::Opening, State);
  return Status;
}

// Reads and writes on Fd, opened without blocking, block from here on.
void Blocking(int Fd, DosFileState& State) {
  const int Flags = Retried([Fd] { return fcntl(Fd, F_GETFL); });
  if (Flags < 0 || Retried([Fd, Flags] { return fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK); }) != 0)
    Refuse(errno, HostStep::Opening, State);
}

int OpenRootPath(const std::string& HostRoot, int& Error) {
  const int Fd =
      Retried([&HostRoot] { return open(HostRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
  Error = Fd < 0 ? errno : 0;
  return Fd;
}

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

PosixFileHost::PosixFileHost(const std::string& HostRoot, BeneathOpener::Method Resolution,
                             RealLongNameLookup* RootReader)
    : RootFd_(OpenRootPath(HostRoot, RootError_)),
      Opener_(RootFd_, Resolution),
      Lock_(std::make_shared<AreaLock>()),
      RootReader_(RootReader) {}

PosixFileHost::~PosixFileHost() {
  if (RootFd_ >= 0) close(RootFd_);
}

OpenedDirectory PosixFileHost::OpenRoot(DosFileState& State) {
  if (RootFd_ < 0) Refuse(RootError_, HostStep::Listing, State);
  const int Fd = Retried([this] { return fcntl(RootFd_, F_DUPFD_CLOEXEC, 0); });
  if (Fd < 0) Refuse(errno, HostStep::Listing, State);
  return Opened(Fd, "", State);
}

bool PosixFileHost::MayBeDirectory(const HostEntry& Entry) const {
  return Entry.Type == DT_DIR || Entry.Type == DT_LNK || Entry.Type == DT_UNKNOWN;
}

OpenedDirectory PosixFileHost::OpenDirectory(const HostDirectory& Parent, const HostEntry& Entry,
                                             DosFileState& State) {
  std::string HostPath = PrefixOf(Parent) + Entry.Name.data();
  const int Fd = Opener_.Open(HostPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) Refuse(errno, HostStep::Listing, State);
  return Opened(Fd, std::move(HostPath) + '/', State);
}

OpenedDirectory PosixFileHost::Opened(int Fd, std::string HostPrefix, DosFileState& State) {
  struct stat Status;
  if (Retried([Fd, &Status] { return fstat(Fd, &Status); }) != 0) {
    const int Error = errno;
    close(Fd);
    Refuse(Error, HostStep::Listing, State);
  }
  return {Fd, IdentityOf(Status), std::make_unique<PosixDirectory>(std::move(HostPrefix))};
}

DirectoryIndex PosixFileHost::ReadListing(const OpenedDirectory& Directory, DosFileState& State) {
  // Only the root is listed under the empty prefix.
  RealLongNameLookup* Reader = PrefixOf(*Directory.Place).empty() ? RootReader_ : nullptr;
  std::function<void(const ListedName&)> PassOn;
  if (Reader != nullptr && Reader->WantsListing())
    PassOn = [Reader](const ListedName& Each) { Reader->Listed(Each.Name, Each.Type); };
  std::optional<DirectoryIndex> Index = ReadDirectoryIndex(DescriptorOf(Directory.Handle), PassOn);
  if (!Index) Refuse(errno, HostStep::Listing, State);
  if (PassOn) Reader->ListingComplete();
  return std::move(*Index);
}

bool PosixFileHost::IsListedDirectory(const HostEntry& Entry) const { return Entry.Type == DT_DIR; }

HostHandle PosixFileHost::OpenForReading(const HostDirectory& Directory, const HostEntry& Entry,
                                         DosFileState& State) {
  // A link is followed only where the listing showed one.
  const int NoLink = Entry.Type == HostRegularFile ? O_NOFOLLOW : 0;
  const int Flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | NoLink;
  const std::string& Prefix = PrefixOf(Directory);
  // In the root an entry's name is the path, and one of the root's own.
  const int Fd = Prefix.empty() ? Opener_.OpenOwnName(Entry.Name.data(), Flags)
                                : Opener_.Open((Prefix + Entry.Name.data()).c_str(), Flags);
  // Every directory on the way was listed, so a part that is no directory
  // comes from a link's text: such a link leads nowhere, like a dangling one.
  if (Fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return NoHandle;
  if (Fd < 0) Refuse(errno, HostStep::Opening, State);
  return Fd;
}

// Such a name that opens is a file, as the listing had it (a snapshot, as
// FILES.BBS is).
bool PosixFileHost::ListingVouchesFor(const HostEntry& Entry) const {
  return Entry.Type == HostRegularFile;
}

HostIdentity PosixFileHost::CheckOpened(HostHandle Handle, const HostEntry& Entry,
                                        DosFileState& State) {
  // What was opened, not what was listed: a link that leads to a directory
  // is a directory, and a device is opened only under its own name, never
  // through a link.
  const struct stat Status = StatusOf(DescriptorOf(Handle), State);
  if (S_ISDIR(Status.st_mode) || (IsDevice(Status.st_mode) && !ListedAsDevice(Entry.Type)))
    Raise(FailureCode::PathFileAccessError);
  return IdentityOf(Status);
}

HostIdentity PosixFileHost::CheckList(HostHandle Handle, const HostEntry& /*Entry*/,
                                      DosFileState& State) {
  // Opened without blocking, so that a FIFO without a writer cannot hold the
  // run before this check; a regular file reads as if it had blocked.
  const int Fd = DescriptorOf(Handle);
  const struct stat Status = StatusOf(Fd, State);
  if (!S_ISREG(Status.st_mode)) Raise(FailureCode::PathFileAccessError);
  Blocking(Fd, State);
  return IdentityOf(Status);
}

std::unique_ptr<InputFile> PosixFileHost::InputOver(HostHandle Handle, const HostIdentity& File,
                                                    bool IsList,
                                                    const std::shared_ptr<DosFileState>& State) {
  return std::make_unique<PosixInputFile>(State, File, DescriptorOf(Handle), IsList);
}

void PosixFileHost::Close(HostHandle Handle) { close(DescriptorOf(Handle)); }

int PosixFileHost::OpenExistingOutput(const char* HostPath, bool Listed, DosFileState& State) {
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
  if (Fd < 0) Refuse(errno, HostStep::Creating, State);
  return Fd;
}

struct stat PosixFileHost::CheckOutput(int Fd, DosFileState& State) {
  // A FIFO or socket that did open is no file. No write bit at all is the
  // read-only attribute, which binds root too. A second name of a file, or
  // a file open for reading (DESCRIPT.ION through a link), would lose that
  // file's content to the listing.
  struct stat Opened;
  if (Retried([Fd, &Opened] { return fstat(Fd, &Opened); }) != 0) {
    const int Error = errno;
    close(Fd);
    Refuse(Error, HostStep::Creating, State);
  }
  const bool Refused = S_ISFIFO(Opened.st_mode) || S_ISSOCK(Opened.st_mode) ||
                       (Opened.st_mode & 0222) == 0 || Opened.st_nlink > 1 ||
                       State.Open.IsOpenForReading(IdentityOf(Opened));
  if (Refused) {
    close(Fd);
    Raise(FailureCode::PathFileAccessError);
  }
  return Opened;
}

std::unique_ptr<OutputFile> PosixFileHost::OpenOutput(const OutputTarget& Target,
                                                      const std::shared_ptr<DosFileState>& State) {
  const std::string& Prefix = PrefixOf(Target.Directory);
  const int Folder =
      Prefix.empty() ? RootFd_ : Opener_.Open(Prefix.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (Folder < 0) Refuse(errno, HostStep::Creating, *State);
  std::unique_ptr<PosixOutputFile> File;
  try {
    File = std::make_unique<PosixOutputFile>(State, std::string(Target.DosPath), Lock_,
                                             State->Breaks, Folder, RootFd_);
  } catch (const BreakRequested&) {  // while it waited for the area's lock
    if (Folder != RootFd_) close(Folder);
    throw;
  }
  if (const HostError Error = File->Output().LockError(); Error != 0)
    State->Refuse(Error, HostStep::Creating);
  const HostEntry& Entry = Target.Entry;
  std::string Storage;
  const int Old = OpenExistingOutput(HostPathOf(Prefix, Entry, Storage), Entry.Listed, *State);
  struct stat Status {};
  if (Old >= 0) {
    Status = CheckOutput(Old, *State);
    Blocking(Old, *State);
  }
  // A new output bears the upper-case DOS name.
  const std::string HostName =
      Old >= 0 ? std::string(Entry.Name.data()) : std::string(Target.DosName);
  if (!File->Output().Replacement().Begin(Folder, HostName.c_str(), Old,
                                          Old >= 0 ? &Status : nullptr)) {
    const int Error = errno;
    if (Old >= 0) close(Old);
    Refuse(Error == EEXIST ? EACCES : Error, HostStep::Creating, *State);
  }
  return File;
}

unsigned char PosixFileHost::MadeFileType() const { return DT_REG; }

RefusalTable PosixFileHost::Refusals() const {
  return [](HostError Error, HostStep Step) { return RefusalOf(static_cast<int>(Error), Step); };
}

}  // namespace quarnel
