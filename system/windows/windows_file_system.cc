#include "system/windows/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "system/dos/dos_path.h"
#include "system/dos/file_write_buffer.h"
#include "system/dos/open_files.h"
#include "system/failure.h"
#include "system/windows/cp437_wide.h"
#include "system/windows/final_path.h"
#include "system/windows/windows_area_lock.h"
#include "system/windows/windows_output_replacement.h"
#include "system/windows/windows_refusals.h"

namespace quarnel {

struct WindowsFileSystem::SharedState {
  explicit SharedState(Interrupts& Asked) : Breaks(Asked) {}

  Interrupts& Breaks;
  OpenFiles<Identity> Open;
  DeviceDetails LastDeviceError;
  WindowsAreaLock Lock;
};

namespace {

using SharedState = WindowsFileSystem::SharedState;
using Identity = WindowsFileSystem::Identity;

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The types the index keeps. Neither is HostRegularFile, so the index keeps
// every host name: a lower-case name is never opened unlisted, where a
// case-insensitive directory or an 8.3 alias would open another file.
constexpr unsigned char ListedFile = 1;
constexpr unsigned char ListedDirectory = 2;
static_assert(ListedFile != HostRegularFile && ListedDirectory != HostRegularFile);

[[noreturn]] void RaiseRefusal(DWORD Error, HostStep Step, SharedState& State) {
  const HostRefusal Refusal = RefusalOf(Error, Step);
  if (Refusal.DeviceError) State.LastDeviceError = DeviceDetails{*Refusal.DeviceError, "C:"};
  Raise(Refusal.Code);
}

std::optional<BY_HANDLE_FILE_INFORMATION> InformationOf(HANDLE Handle) {
  BY_HANDLE_FILE_INFORMATION Information;
  if (!GetFileInformationByHandle(Handle, &Information)) return std::nullopt;
  return Information;
}

Identity IdentityOf(const BY_HANDLE_FILE_INFORMATION& Information) {
  return {Information.dwVolumeSerialNumber,
          (std::uint64_t{Information.nFileIndexHigh} << 32) | Information.nFileIndexLow};
}

std::wstring WideFromUtf8(const std::string& Text) {
  if (Text.empty()) return {};
  const int Size =
      MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
  std::wstring Wide(static_cast<std::size_t>(Size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Wide.data(), Size);
  return Wide;
}

// The \\?\ full path of a host name in a directory.
std::wstring HostPathIn(const std::wstring& DirectoryPath, std::string_view Cp437Name) {
  return DirectoryPath + L'\\' + HostNameFromCp437(Cp437Name);
}

// The listing of the directory open as Handle; nothing, with the error of
// GetLastError, when it cannot be read.
std::optional<std::vector<std::pair<std::string, unsigned char>>> ListingOf(HANDLE Handle) {
  std::vector<std::pair<std::string, unsigned char>> Names;
  std::vector<std::uint64_t> Aligned(8 * 1024);  // 64 KiB, aligned for the records.
  char* Buffer = reinterpret_cast<char*>(Aligned.data());
  const DWORD Size = static_cast<DWORD>(Aligned.size() * sizeof(std::uint64_t));
  FILE_INFO_BY_HANDLE_CLASS Class = FileIdBothDirectoryRestartInfo;
  while (GetFileInformationByHandleEx(Handle, Class, Buffer, Size)) {
    Class = FileIdBothDirectoryInfo;
    for (std::size_t At = 0;;) {
      const auto* Each = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(Buffer + At);
      const std::wstring_view Name(Each->FileName, Each->FileNameLength / sizeof(WCHAR));
      if (Name != L"." && Name != L"..")
        if (std::optional<std::string> Bytes = Cp437FromHostName(Name))
          Names.emplace_back(std::move(*Bytes), (Each->FileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                                                    ? ListedDirectory
                                                    : ListedFile);
      if (Each->NextEntryOffset == 0) break;
      At += Each->NextEntryOffset;
    }
  }
  if (GetLastError() != ERROR_NO_MORE_FILES) return std::nullopt;
  return Names;
}

class WindowsInputFile : public InputFile {
 public:
  WindowsInputFile(HANDLE Handle, Identity Id, std::shared_ptr<SharedState> State)
      : Handle_(Handle), Id_(Id), State_(std::move(State)) {
    State_->Open.AddInput(Id_);
  }
  ~WindowsInputFile() override { Close(); }

  std::size_t Read(char* Buffer, std::size_t Size) override {
    DWORD Got = 0;
    const DWORD Asked = static_cast<DWORD>(std::min<std::size_t>(Size, 1u << 30));
    if (!ReadFile(Handle_, Buffer, Asked, &Got, nullptr))
      RaiseRefusal(GetLastError(), HostStep::Reading, *State_);
    return Got;
  }

  void Close() override {
    if (Handle_ == INVALID_HANDLE_VALUE) return;
    CloseHandle(Handle_);
    Handle_ = INVALID_HANDLE_VALUE;
    State_->Open.RemoveInput(Id_);
  }

 private:
  HANDLE Handle_;
  Identity Id_;
  std::shared_ptr<SharedState> State_;
};

// The output goes through its replacement (windows_output_replacement.h):
// to a new file that takes the output's name at TakeName, or in place.
class WindowsOutputFile : public OutputFile {
 public:
  WindowsOutputFile(std::unique_ptr<WindowsOutputReplacement> Replacement,
                    std::shared_ptr<SharedState> State, std::string DosPath)
      : Replacement_(std::move(Replacement)),
        State_(std::move(State)),
        DosPath_(std::move(DosPath)) {}
  // Dropping an unclosed file discards it without writing out its buffer.
  ~WindowsOutputFile() override { Discard(); }

  void Write(std::string_view Bytes) override {
    Buffer_.Add(Bytes, [this] { WriteOut(); });
  }

  void Settle() override {
    if (!Replacement_) return;
    WriteOut();
    if (DWORD Error = Replacement_->Settle(); Error != 0)
      RaiseRefusal(Error, HostStep::WritingOut, *State_);
  }

  void TakeName() override {
    if (!Replacement_) return;
    try {
      Settle();
    } catch (const Failure&) {
      Discard();
      throw;
    }
    const DWORD Error = Replacement_->TakeName();
    Release();
    if (Error != 0) RaiseRefusal(Error, HostStep::WritingOut, *State_);
  }

  void Discard() override {
    if (!Replacement_) return;
    Replacement_->Discard();
    Release();
  }

  void Close() override { TakeName(); }

 private:
  // Whatever cannot be written is dropped, so it cannot fail a second time.
  void WriteOut() {
    std::string_view Left = Buffer_.Held();
    Buffer_.Empty();
    while (!Left.empty()) {
      DWORD Written = 0;
      const BOOL Wrote = WriteFile(Replacement_->Handle(), Left.data(),
                                   static_cast<DWORD>(Left.size()), &Written, nullptr);
      if (Wrote && Written > 0) {
        Left.remove_prefix(Written);
        continue;
      }
      RaiseRefusal(Wrote ? ERROR_DISK_FULL : GetLastError(), HostStep::WritingOut, *State_);
    }
  }

  void Release() {
    Replacement_.reset();
    State_->Open.RemoveOutput(DosPath_);
    State_->Lock.Release();
  }

  std::unique_ptr<WindowsOutputReplacement> Replacement_;
  std::shared_ptr<SharedState> State_;
  std::string DosPath_;
  FileWriteBuffer Buffer_;
};

// The parts of a directory's full DOS path after "C:": "C:\A\B" gives A, B.
std::vector<std::string_view> PartsOf(std::string_view DosPath) {
  std::vector<std::string_view> Parts;
  DosPath.remove_prefix(2);
  while (!DosPath.empty()) {
    DosPath.remove_prefix(1);  // The backslash.
    const std::size_t End = std::min(DosPath.find('\\'), DosPath.size());
    Parts.push_back(DosPath.substr(0, End));
    DosPath.remove_prefix(End);
  }
  return Parts;
}

// Whether an existing output may be emptied: a plain file of one name, not
// one the program reads, reached under the very path asked for (so through
// no link), without the read-only attribute.
bool MayEmpty(HANDLE Handle, const std::wstring& HostPath, const SharedState& State) {
  const std::optional<BY_HANDLE_FILE_INFORMATION> Information = InformationOf(Handle);
  if (!Information) return false;
  constexpr DWORD Refused = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY |
                            FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  return (Information->dwFileAttributes & Refused) == 0 && Information->nNumberOfLinks <= 1 &&
         !State.Open.IsOpenForReading(IdentityOf(*Information)) && FinalPathOf(Handle) == HostPath;
}

}  // namespace

WindowsFileSystem::WindowsFileSystem(const std::string& HostRoot, Interrupts& Breaks)
    : RootHandle_(CreateFileW(WideFromUtf8(HostRoot).c_str(),
                              FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr)),
      State_(std::make_shared<SharedState>(Breaks)) {
  if (RootHandle_ != INVALID_HANDLE_VALUE) RootPath_ = FinalPathOf(RootHandle_);
}

WindowsFileSystem::~WindowsFileSystem() {
  if (RootHandle_ != INVALID_HANDLE_VALUE) CloseHandle(RootHandle_);
}

const DeviceDetails& WindowsFileSystem::LastDeviceError() const { return State_->LastDeviceError; }

bool WindowsFileSystem::IsBeneathRoot(std::wstring_view FinalPath) const {
  return !RootPath_.empty() && FinalPath.size() > RootPath_.size() &&
         FinalPath.starts_with(RootPath_) && FinalPath[RootPath_.size()] == L'\\';
}

WindowsFileSystem::Directory& WindowsFileSystem::RootDirectory() {
  if (Root_ != nullptr) return *Root_;
  if (RootHandle_ == INVALID_HANDLE_VALUE || RootPath_.empty()) Raise(FailureCode::PathNotFound);
  // A handle of its own, as DirectoryOpenAs takes over the one it is given.
  HANDLE Copy;
  if (!DuplicateHandle(GetCurrentProcess(), RootHandle_, GetCurrentProcess(), &Copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    RaiseRefusal(GetLastError(), HostStep::Listing, *State_);
  Root_ = &DirectoryOpenAs(Copy);
  return *Root_;
}

WindowsFileSystem::Directory& WindowsFileSystem::DirectoryAt(std::string_view DosPath) {
  if (DosPath.size() == 2) return RootDirectory();  // "C:"
  if (Last_ != nullptr && DosPath == LastDosPath_) return *Last_;
  Directory* Current = &RootDirectory();
  for (std::string_view Part : PartsOf(DosPath)) {
    const HostEntry Entry = Current->Index.Find(Part);
    if (!Entry.Listed || Entry.Type != ListedDirectory) Raise(FailureCode::PathNotFound);
    Current = &Enter(*Current, Entry);
  }
  LastDosPath_ = DosPath;
  Last_ = Current;
  return *Current;
}

WindowsFileSystem::Directory& WindowsFileSystem::Enter(const Directory& Parent,
                                                       const HostEntry& Entry) {
  const std::wstring HostPath = HostPathIn(Parent.HostPath, Entry.Name.data());
  HANDLE Handle =
      CreateFileW(HostPath.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                  ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) RaiseRefusal(GetLastError(), HostStep::Listing, *State_);
  return DirectoryOpenAs(Handle);
}

WindowsFileSystem::Directory& WindowsFileSystem::DirectoryOpenAs(void* Handle) {
  struct Closing {
    HANDLE Handle;
    ~Closing() { CloseHandle(Handle); }
  } Guard{Handle};
  const std::wstring FinalPath = FinalPathOf(Handle);
  if (FinalPath != RootPath_ && !IsBeneathRoot(FinalPath)) Raise(FailureCode::PathFileAccessError);
  const std::optional<BY_HANDLE_FILE_INFORMATION> Information = InformationOf(Handle);
  if (!Information) RaiseRefusal(GetLastError(), HostStep::Listing, *State_);
  std::unique_ptr<Directory>& Slot = Directories_[IdentityOf(*Information)];
  if (Slot) return *Slot;
  const auto Names = ListingOf(Handle);
  if (!Names) {
    const DWORD Error = GetLastError();
    Directories_.erase(IdentityOf(*Information));
    RaiseRefusal(Error, HostStep::Listing, *State_);
  }
  std::vector<ListedName> Listing;
  Listing.reserve(Names->size());
  for (const auto& [Name, Type] : *Names) Listing.push_back({Name, Type});
  Slot = std::make_unique<Directory>(Directory{FinalPath, DirectoryIndex(Listing)});
  ++DirectoryReads_;
  return *Slot;
}

std::pair<WindowsFileSystem::Directory&, HostEntry> WindowsFileSystem::FileEntryAt(
    const DosFullPath& Path) {
  Directory& Parent = DirectoryAt(Path.Directory());
  const std::string_view Part = Path.LastPart();
  if (Part.empty()) Raise(FailureCode::PathFileAccessError);  // The root.
  const HostEntry Entry = Parent.Index.Find(Part);
  if (Entry.Listed && Entry.Type == ListedDirectory) Raise(FailureCode::PathFileAccessError);
  return {Parent, Entry};
}

void* WindowsFileSystem::OpenHostFile(std::string_view Name) {
  const DosFullPath Path(Name);
  if (State_->Open.IsOpenForWriting(Path.View())) Raise(FailureCode::FileAlreadyOpen);
  const auto [Parent, Entry] = FileEntryAt(Path);
  if (!Entry.Listed) return nullptr;
  HANDLE Handle = CreateFileW(HostPathIn(Parent.HostPath, Entry.Name.data()).c_str(), GENERIC_READ,
                              ShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) {
    const DWORD Error = GetLastError();
    if (Error == ERROR_FILE_NOT_FOUND) return nullptr;
    RaiseRefusal(Error, HostStep::Opening, *State_);
  }
  if (!IsBeneathRoot(FinalPathOf(Handle))) {
    CloseHandle(Handle);
    Raise(FailureCode::PathFileAccessError);
  }
  return Handle;
}

std::unique_ptr<InputFile> WindowsFileSystem::OpenIfPresent(std::string_view Name) {
  if (DosDevice Device = DeviceNamed(Name); Device != DosDevice::None)
    return OpenDeviceForReading(Device);
  HANDLE Handle = OpenHostFile(Name);
  if (Handle == nullptr) return nullptr;
  const std::optional<BY_HANDLE_FILE_INFORMATION> Information = InformationOf(Handle);
  if (!Information) {
    const DWORD Error = GetLastError();
    CloseHandle(Handle);
    RaiseRefusal(Error, HostStep::Opening, *State_);
  }
  return std::make_unique<WindowsInputFile>(Handle, IdentityOf(*Information), State_);
}

std::unique_ptr<OutputFile> WindowsFileSystem::OpenForWriting(std::string_view Name) {
  if (DosDevice Device = DeviceNamed(Name); Device != DosDevice::None)
    RefuseDeviceForWriting(Device);
  const DosFullPath Path(Name);
  const auto [Parent, Entry] = FileEntryAt(Path);
  // Held from here on by the output; given back if it is never made.
  TakeAreaLock();
  struct Holding {
    WindowsAreaLock& Lock;
    bool Kept = false;
    ~Holding() {
      if (!Kept) Lock.Release();
    }
  } Held{State_->Lock};
  const std::wstring HostPath = HostPathIn(
      Parent.HostPath, Entry.Listed ? std::string_view(Entry.Name.data()) : Path.LastPart());
  // An output that another run gave its name while this one waited for the
  // lock is this run's old output now, under the same checks.
  const bool Exists =
      Entry.Listed || GetFileAttributesW(HostPath.c_str()) != INVALID_FILE_ATTRIBUTES;
  // An existing output is opened as it is, never through a reparse point,
  // and kept as it is until the checks have passed.
  HANDLE Old = nullptr;
  if (Exists) {
    Old = CreateFileW(HostPath.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (Old == INVALID_HANDLE_VALUE) RaiseRefusal(GetLastError(), HostStep::Creating, *State_);
    if (!MayEmpty(Old, HostPath, *State_)) {
      CloseHandle(Old);
      Raise(FailureCode::PathFileAccessError);
    }
  }
  auto Replacement = std::make_unique<WindowsOutputReplacement>();
  if (DWORD Error = Replacement->Begin(Parent.HostPath, HostPath, Old); Error != 0)
    RaiseRefusal(Error, HostStep::Creating, *State_);
  if (!Entry.Listed) Parent.Index.Add(Path.LastPart(), ListedFile);
  State_->Open.AddOutput(Path.View());
  Held.Kept = true;
  return std::make_unique<WindowsOutputFile>(std::move(Replacement), State_,
                                             std::string(Path.View()));
}

void WindowsFileSystem::TakeAreaLock() {
  const Directory& Root = RootDirectory();
  const HostEntry List = Root.Index.Find("DESCRIPT.ION");
  // Without the list no output is written; a blank path opens nothing.
  const std::wstring ListPath =
      List.Listed && List.Type == ListedFile ? HostPathIn(Root.HostPath, List.Name.data()) : L"";
  State_->Lock.Take(ListPath, State_->Breaks);
}

}  // namespace quarnel
