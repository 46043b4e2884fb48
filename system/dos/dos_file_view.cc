/*
 * Turns DOS names into host directories and listing entries, then has the host open, check or make
 * the file. A name is formed into a full path and walked part by part from the root through
 * directories that are opened and listed on first need and kept by identity. Reading goes through
 * OpenHostFile, writing through OpenForWriting, and both rest on FileEntryAt. The view and the
 * files it hands out share one state, which holds the register of open files and the last device
 * error.
 */
#include "system/dos/dos_file_view.h"

#include <utility>

#include "system/failure.h"

namespace quarnel {
namespace {

// Closes a host handle when the scope ends, also when it raises.
class HandleGuard {
 public:
  HandleGuard(FileHost& Host, HostHandle Handle) : Host_(Host), Handle_(Handle) {}
  ~HandleGuard() {
    if (Handle_ != NoHandle) Host_.Close(Handle_);
  }
  HandleGuard(const HandleGuard&) = delete;
  HandleGuard& operator=(const HandleGuard&) = delete;
  // Leaves NoHandle behind, so the destructor closes nothing; whoever takes the handle must close
  // it.
  HostHandle Release() { return std::exchange(Handle_, NoHandle); }

 private:
  FileHost& Host_;
  HostHandle Handle_;
};

}  // namespace

// Host_ must stay declared before State_, because the state is made from the host's Refusals().
DosFileView::DosFileView(std::unique_ptr<FileHost> Host, Interrupts& Breaks)
    : Host_(std::move(Host)), State_(std::make_shared<DosFileState>(Breaks, Host_->Refusals())) {}

DosFileView::~DosFileView() = default;

// Files handed out raise through the same state, so an error met as late as an output's Close
// shows here too.
const DeviceDetails& DosFileView::LastDeviceError() const { return State_->LastDeviceError; }

// "C:\SUB\DEEP" is cut to "\SUB\DEEP", gives the part "SUB", then "\DEEP" gives "DEEP"; "C:"
// leaves nothing and yields the root. The path must come from DosFullPath, which leaves no empty
// part.
DosFileView::Directory& DosFileView::DirectoryAt(std::string_view DosPath) {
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

DosFileView::Directory& DosFileView::RootDirectory() {
  if (Root_ != nullptr) return *Root_;
  // When opening or listing raises, Root_ stays null and the next call tries again.
  Root_ = &DirectoryOpenAs(Host_->OpenRoot(*State_));
  return *Root_;
}

DosFileView::Directory& DosFileView::SubdirectoryOf(Directory& Parent, std::string_view Part) {
  if (auto Found = Parent.Children.find(Part); Found != Parent.Children.end())
    return *Found->second;
  // A directory is always listed: only regular files go unlisted.
  const HostEntry Entry = Parent.Index.Find(Part);
  if (!Entry.Listed || !Host_->MayBeDirectory(Entry)) Raise(FailureCode::PathNotFound);
  Directory& Reached = DirectoryOpenAs(Host_->OpenDirectory(*Parent.Place, Entry, *State_));
  // Noted only once the directory is open and listed, so a part that was refused is tried anew
  // next time.
  Parent.Children.emplace(std::string(Part), &Reached);
  return Reached;
}

DosFileView::Directory& DosFileView::DirectoryOpenAs(OpenedDirectory Opened) {
  // Closes the handle on all three ways out: a directory already known, a listing that raises, and
  // a new entry.
  const HandleGuard Closing(*Host_, Opened.Handle);
  if (auto Known = Directories_.find(Opened.Identity); Known != Directories_.end())
    return Known->second;
  DirectoryIndex Index = Host_->ReadListing(Opened, *State_);
  ++DirectoryReads_;
  // Place is moved out only after ReadListing has had the whole of Opened.
  return Directories_
      .emplace(Opened.Identity, Directory{std::move(Opened.Place), std::move(Index), {}})
      .first->second;
}

std::pair<DosFileView::Directory&, HostEntry> DosFileView::FileEntryAt(const DosFullPath& Path) {
  Directory& Parent = DirectoryAt(Path.Directory());
  const std::string_view Part = Path.LastPart();
  if (Part.empty()) Raise(FailureCode::PathFileAccessError);  // The root.
  const HostEntry Entry = Parent.Index.Find(Part);
  // An entry not listed passes, so that OpenForWriting can make a new file and the host can still
  // try to open one for reading.
  if (Host_->IsListedDirectory(Entry)) Raise(FailureCode::PathFileAccessError);
  return {Parent, Entry};
}

HostHandle DosFileView::OpenHostFile(std::string_view Name, HostEntry& Entry) {
  const DosFullPath Path(Name);
  // Asked before any directory is walked; the register knows outputs by their full DOS path, so
  // the name has to be formed first.
  if (State_->Open.IsOpenForWriting(Path.View())) Raise(FailureCode::FileAlreadyOpen);
  const auto Found = FileEntryAt(Path);
  Entry = Found.second;
  return Host_->OpenForReading(*Found.first.Place, Entry, *State_);
}

std::unique_ptr<InputFile> DosFileView::OpenIfPresent(std::string_view Name) {
  if (DosDevice Device = DeviceNamed(Name); Device != DosDevice::None)
    return OpenDeviceForReading(Device);
  HostEntry Entry;
  const HostHandle Handle = OpenHostFile(Name, Entry);
  if (Handle == NoHandle) return nullptr;
  HandleGuard Checking(*Host_, Handle);
  const HostIdentity File = Host_->CheckOpened(Handle, Entry, *State_);
  // From Release on the guard no longer closes the handle; it belongs to the input being made.
  return Host_->InputOver(Checking.Release(), File, false, State_);
}

bool DosFileView::ProbeIfPresent(std::string_view Name) {
  if (DeviceNamed(Name) != DosDevice::None) return FileSystem::ProbeIfPresent(Name);
  HostEntry Entry;
  const HostHandle Handle = OpenHostFile(Name, Entry);
  if (Handle == NoHandle) return false;
  const HandleGuard Closing(*Host_, Handle);
  if (!Host_->ListingVouchesFor(Entry)) Host_->CheckOpened(Handle, Entry, *State_);
  return true;
}

bool DosFileView::ProbeSpelling(std::string_view Name, std::string& Spelling) {
  if (DeviceNamed(Name) != DosDevice::None) return FileSystem::ProbeSpelling(Name, Spelling);
  HostEntry Entry;
  const HostHandle Handle = OpenHostFile(Name, Entry);
  if (Handle == NoHandle) return false;
  const HandleGuard Closing(*Host_, Handle);
  if (!Host_->ListingVouchesFor(Entry)) Host_->CheckOpened(Handle, Entry, *State_);
  // Reached only for a file that opened and passed; when the file is absent, Spelling keeps what
  // it held.
  Spelling.assign(Entry.Name.data());
  return true;
}

// Devices are not looked for here: "KYBD:" goes to the name form, whose refusal of the colon
// raises BadFileName.
std::unique_ptr<InputFile> DosFileView::OpenListForReading(std::string_view Name) {
  HostEntry Entry;
  const HostHandle Handle = OpenHostFile(Name, Entry);
  if (Handle == NoHandle) Raise(FailureCode::FileNotFound);
  HandleGuard Checking(*Host_, Handle);
  const HostIdentity File = Host_->CheckList(Handle, Entry, *State_);
  return Host_->InputOver(Checking.Release(), File, true, State_);
}

std::unique_ptr<OutputFile> DosFileView::OpenForWriting(std::string_view Name) {
  if (DosDevice Device = DeviceNamed(Name); Device != DosDevice::None)
    RefuseDeviceForWriting(Device);
  const DosFullPath Path(Name);
  const auto [Parent, Entry] = FileEntryAt(Path);
  // The DESCRIPT.ION entry comes from the root's listing, whichever directory the output goes to.
  const OutputTarget Target{*Parent.Place, Entry, Path.View(), Path.LastPart(),
                            RootDirectory().Index.Find("DESCRIPT.ION")};
  std::unique_ptr<OutputFile> File = Host_->OpenOutput(Target, State_);
  // Added after the opening, so an output that was refused leaves the listing alone. The entry
  // stays even if the output is later dropped, so being listed does not prove that the file
  // exists.
  if (!Entry.Listed) Parent.Index.Add(Path.LastPart(), Host_->MadeFileType());
  return File;
}

}  // namespace quarnel
