#include "system/windows/file_host_windows.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "system/dos/dos_file_state.h"
#include "system/failure.h"
#include "system/windows/cp437_wide.h"
#include "system/windows/final_path.h"
#include "system/windows/host_files_windows.h"
#include "system/windows/output_replacement_windows.h"
#include "system/windows/refusals_windows.h"

namespace quarnel {
namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The types the index keeps. Neither is HostRegularFile, so the index keeps
// every host name: a lower-case name is never opened unlisted, where a
// case-insensitive directory or an 8.3 alias would open another file.
constexpr unsigned char ListedFile = 1;
constexpr unsigned char ListedDirectory = 2;
static_assert(ListedFile != HostRegularFile && ListedDirectory != HostRegularFile);

// Where a listed directory lies: its final path, \\?\ and no backslash at
// the end.
struct WindowsDirectory : HostDirectory {
  explicit WindowsDirectory(std::wstring Path) : HostPath(std::move(Path)) {}
  std::wstring HostPath;
};

const std::wstring& PathOf(const HostDirectory& Directory) {
  return static_cast<const WindowsDirectory&>(Directory).HostPath;
}

HANDLE HandleOf(HostHandle Handle) { return reinterpret_cast<HANDLE>(Handle); }
HostHandle HostHandleOf(HANDLE Handle) { return reinterpret_cast<HostHandle>(Handle); }

std::optional<BY_HANDLE_FILE_INFORMATION> InformationOf(HANDLE Handle) {
  BY_HANDLE_FILE_INFORMATION Information;
  if (!GetFileInformationByHandle(Handle, &Information)) return std::nullopt;
  return Information;
}

HostIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& Information) {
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

// Whether an existing output may be emptied: a plain file of one name, not
// one the program reads, reached under the very path asked for (so through
// no link), without the read-only attribute.
bool MayEmpty(HANDLE Handle, const std::wstring& HostPath, const DosFileState& State) {
  const std::optional<BY_HANDLE_FILE_INFORMATION> Information = InformationOf(Handle);
  if (!Information) return false;
  constexpr DWORD Refused = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY |
                            FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  return (Information->dwFileAttributes & Refused) == 0 && Information->nNumberOfLinks <= 1 &&
         !State.Open.IsOpenForReading(IdentityOf(*Information)) && FinalPathOf(Handle) == HostPath;
}

}  // namespace

WindowsFileHost::WindowsFileHost(const std::string& HostRoot)
    : RootHandle_(CreateFileW(WideFromUtf8(HostRoot).c_str(),
                              FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr)),
      Lock_(std::make_shared<WindowsAreaLock>()) {
  if (RootHandle_ != INVALID_HANDLE_VALUE) RootPath_ = FinalPathOf(RootHandle_);
}

WindowsFileHost::~WindowsFileHost() {
  if (RootHandle_ != INVALID_HANDLE_VALUE) CloseHandle(RootHandle_);
}

bool WindowsFileHost::IsBeneathRoot(std::wstring_view FinalPath) const {
  return !RootPath_.empty() && FinalPath.size() > RootPath_.size() &&
         FinalPath.starts_with(RootPath_) && FinalPath[RootPath_.size()] == L'\\';
}

OpenedDirectory WindowsFileHost::OpenRoot(DosFileState& State) {
  if (RootHandle_ == INVALID_HANDLE_VALUE || RootPath_.empty()) Raise(FailureCode::PathNotFound);
  // A handle of its own, as the view closes the one it is given.
  HANDLE Copy;
  if (!DuplicateHandle(GetCurrentProcess(), RootHandle_, GetCurrentProcess(), &Copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    State.Refuse(GetLastError(), HostStep::Listing);
  return Opened(Copy, State);
}

bool WindowsFileHost::MayBeDirectory(const HostEntry& Entry) const {
  return Entry.Type == ListedDirectory;
}

OpenedDirectory WindowsFileHost::OpenDirectory(const HostDirectory& Parent, const HostEntry& Entry,
                                               DosFileState& State) {
  const std::wstring HostPath = HostPathIn(PathOf(Parent), Entry.Name.data());
  HANDLE Handle =
      CreateFileW(HostPath.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                  ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) State.Refuse(GetLastError(), HostStep::Listing);
  return Opened(Handle, State);
}

OpenedDirectory WindowsFileHost::Opened(void* Handle, DosFileState& State) {
  struct Closing {
    HANDLE Handle;
    ~Closing() {
      if (Handle != nullptr) CloseHandle(Handle);
    }
  } Guard{Handle};
  std::wstring FinalPath = FinalPathOf(Handle);
  if (FinalPath != RootPath_ && !IsBeneathRoot(FinalPath)) Raise(FailureCode::PathFileAccessError);
  const std::optional<BY_HANDLE_FILE_INFORMATION> Information = InformationOf(Handle);
  if (!Information) State.Refuse(GetLastError(), HostStep::Listing);
  Guard.Handle = nullptr;
  return {HostHandleOf(Handle), IdentityOf(*Information),
          std::make_unique<WindowsDirectory>(std::move(FinalPath))};
}

DirectoryIndex WindowsFileHost::ReadListing(const OpenedDirectory& Directory, DosFileState& State) {
  const auto Names = ListingOf(HandleOf(Directory.Handle));
  if (!Names) State.Refuse(GetLastError(), HostStep::Listing);
  std::vector<ListedName> Listing;
  Listing.reserve(Names->size());
  for (const auto& [Name, Type] : *Names) Listing.push_back({Name, Type});
  return DirectoryIndex(Listing);
}

bool WindowsFileHost::IsListedDirectory(const HostEntry& Entry) const {
  return Entry.Listed && Entry.Type == ListedDirectory;
}

HostHandle WindowsFileHost::OpenForReading(const HostDirectory& Directory, const HostEntry& Entry,
                                           DosFileState& State) {
  if (!Entry.Listed) return NoHandle;
  HANDLE Handle =
      CreateFileW(HostPathIn(PathOf(Directory), Entry.Name.data()).c_str(), GENERIC_READ, ShareAll,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) {
    const DWORD Error = GetLastError();
    if (Error == ERROR_FILE_NOT_FOUND) return NoHandle;
    State.Refuse(Error, HostStep::Opening);
  }
  if (!IsBeneathRoot(FinalPathOf(Handle))) {
    CloseHandle(Handle);
    Raise(FailureCode::PathFileAccessError);
  }
  return HostHandleOf(Handle);
}

// A listing vouches for nothing here: every file opened is asked what it is.
bool WindowsFileHost::ListingVouchesFor(const HostEntry& /*Entry*/) const { return false; }

HostIdentity WindowsFileHost::CheckOpened(HostHandle Handle, const HostEntry& /*Entry*/,
                                          DosFileState& State) {
  const std::optional<BY_HANDLE_FILE_INFORMATION> Information = InformationOf(HandleOf(Handle));
  if (!Information) State.Refuse(GetLastError(), HostStep::Opening);
  return IdentityOf(*Information);
}

HostIdentity WindowsFileHost::CheckList(HostHandle Handle, const HostEntry& Entry,
                                        DosFileState& State) {
  return CheckOpened(Handle, Entry, State);
}

std::unique_ptr<InputFile> WindowsFileHost::InputOver(HostHandle Handle, const HostIdentity& File,
                                                      bool /*IsList*/,
                                                      const std::shared_ptr<DosFileState>& State) {
  return std::make_unique<WindowsInputFile>(State, File, HandleOf(Handle));
}

void WindowsFileHost::Close(HostHandle Handle) { CloseHandle(HandleOf(Handle)); }

std::unique_ptr<OutputFile> WindowsFileHost::OpenOutput(
    const OutputTarget& Target, const std::shared_ptr<DosFileState>& State) {
  // Held from here on by the output; given back if it is never made.
  TakeAreaLock(Target.List, *State);
  struct Holding {
    WindowsAreaLock& Lock;
    bool Kept = false;
    ~Holding() {
      if (!Kept) Lock.Release();
    }
  } Held{*Lock_};
  const HostEntry& Entry = Target.Entry;
  const std::wstring HostPath =
      HostPathIn(PathOf(Target.Directory),
                 Entry.Listed ? std::string_view(Entry.Name.data()) : Target.DosName);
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
    if (Old == INVALID_HANDLE_VALUE) State->Refuse(GetLastError(), HostStep::Creating);
    if (!MayEmpty(Old, HostPath, *State)) {
      CloseHandle(Old);
      Raise(FailureCode::PathFileAccessError);
    }
  }
  auto Replacement = std::make_unique<WindowsOutputReplacement>();
  if (DWORD Error = Replacement->Begin(PathOf(Target.Directory), HostPath, Old); Error != 0)
    State->Refuse(Error, HostStep::Creating);
  Held.Kept = true;
  return std::make_unique<WindowsOutputFile>(State, std::string(Target.DosPath),
                                             std::move(Replacement), Lock_);
}

void WindowsFileHost::TakeAreaLock(const HostEntry& List, DosFileState& State) {
  // Without the list no output is written; a blank path opens nothing.
  const std::wstring ListPath =
      List.Listed && List.Type == ListedFile ? HostPathIn(RootPath_, List.Name.data()) : L"";
  Lock_->Take(ListPath, State.Breaks);
}

unsigned char WindowsFileHost::MadeFileType() const { return ListedFile; }

RefusalTable WindowsFileHost::Refusals() const { return RefusalOf; }

}  // namespace quarnel
