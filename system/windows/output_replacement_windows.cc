#include "system/windows/output_replacement_windows.h"

#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>
#include <ntsecapi.h>
#include <sddl.h>

#include <array>
#include <cstdio>
#include <vector>

namespace quarnel {
namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Not in MinGW's headers.
constexpr DWORD DiskQuotaExceeded = 1295;

// An unguessable dot-name, so that nobody can take it first on purpose,
// ending in Ending (.new for a new file, .old for an old output kept
// aside); empty when the system gives no randomness.
std::wstring RandomName(const wchar_t* Ending) {
  std::array<unsigned char, 16> Random{};
  if (!RtlGenRandom(Random.data(), static_cast<ULONG>(Random.size()))) return {};
  std::wstring Name = L".quarnel-";
  for (const unsigned char Byte : Random) {
    std::array<wchar_t, 3> Hex{};
    std::swprintf(Hex.data(), Hex.size(), L"%02x", Byte);
    Name += Hex.data();
  }
  return Name + Ending;
}

// Where making the new file failed but writing in place can still work.
bool LeavesInPlace(DWORD Error) {
  switch (Error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case DiskQuotaExceeded:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_SECURITY_DESCR:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_INVALID_FUNCTION: return true;
    default: return false;
  }
}

std::pair<std::uint32_t, std::uint64_t> IdentityOf(HANDLE Handle) {
  BY_HANDLE_FILE_INFORMATION Information;
  if (!GetFileInformationByHandle(Handle, &Information)) return {};
  return {Information.dwVolumeSerialNumber,
          (std::uint64_t{Information.nFileIndexHigh} << 32) | Information.nFileIndexLow};
}

// Empties the file open as Handle; the error of a refusal, else 0.
DWORD ErrorOfEmptying(HANDLE Handle) {
  FILE_END_OF_FILE_INFO Empty{};
  return SetFileInformationByHandle(Handle, FileEndOfFileInfo, &Empty, sizeof Empty)
             ? 0
             : GetLastError();
}

// The error of making a new file under the name of an output not yet made
// (ERROR_FILE_EXISTS when anything holds it, a link that leads nowhere
// included), else 0. The file made to learn it is gone at once.
DWORD ErrorOfMakingNew(const std::wstring& Path) {
  HANDLE Handle = CreateFileW(Path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(Handle);
  return 0;
}

// Closes Handle; the error of a failed CloseHandle, else 0.
DWORD ErrorOfClosing(HANDLE& Handle) {
  if (Handle == nullptr) return 0;
  const DWORD Error = CloseHandle(Handle) ? 0 : GetLastError();
  Handle = nullptr;
  return Error;
}

// Every byte of From after every byte already in To; To flushed.
DWORD CopyAll(HANDLE From, HANDLE To) {
  std::vector<char> Block(64 * 1024);
  DWORD Got = 0;
  while (ReadFile(From, Block.data(), static_cast<DWORD>(Block.size()), &Got, nullptr)) {
    if (Got == 0) return FlushFileBuffers(To) ? 0 : GetLastError();
    for (DWORD Done = 0; Done < Got;) {
      DWORD Put = 0;
      if (!WriteFile(To, Block.data() + Done, Got - Done, &Put, nullptr)) return GetLastError();
      if (Put == 0) return ERROR_DISK_FULL;
      Done += Put;
    }
  }
  return GetLastError();
}

}  // namespace

unsigned long WindowsOutputReplacement::Begin(const std::wstring& Folder,
                                              const std::wstring& HostPath, void* Old) {
  Folder_ = Folder;
  HostPath_ = HostPath;
  Old_ = Old;
  HadOld_ = Old_ != nullptr;
  if (HadOld_) OldIdentity_ = IdentityOf(Old_);
  DWORD Error = HadOld_ ? 0 : ErrorOfMakingNew(HostPath_);
  if (Error == 0) Error = BeginReplacement();
  if (Error == 0) return 0;
  if (LeavesInPlace(Error)) Error = BeginInPlace();
  if (Error == 0) return 0;
  CloseHandles();
  return Error;
}

// Over an old output the new file is its owner's alone until it has the old
// file's DACL, so that nobody can open it meanwhile with more rights than
// the old file gives; a new output gets the folder's, as it would in place.
unsigned long WindowsOutputReplacement::BeginReplacement() {
  PSECURITY_DESCRIPTOR OwnerOnly = nullptr;
  if (HadOld_ && !ConvertStringSecurityDescriptorToSecurityDescriptorW(
                     L"D:P(A;;FA;;;OW)", SDDL_REVISION_1, &OwnerOnly, nullptr))
    return ERROR_NOT_SUPPORTED;
  SECURITY_ATTRIBUTES Security{sizeof(SECURITY_ATTRIBUTES), OwnerOnly, FALSE};
  const DWORD Error = MakeReplacement(HadOld_ ? &Security : nullptr);
  if (OwnerOnly != nullptr) LocalFree(OwnerOnly);
  if (Error != 0) return Error;
  return HadOld_ ? CarryOver() : 0;
}

unsigned long WindowsOutputReplacement::MakeReplacement(void* Security) {
  for (int Attempt = 0; Attempt < 16; ++Attempt) {
    const std::wstring Name = RandomName(L".new");
    if (Name.empty()) return ERROR_NOT_SUPPORTED;
    const std::wstring Path = Folder_ + L'\\' + Name;
    // Others may read it, but neither write nor remove it while it is open.
    HANDLE Handle =
        CreateFileW(Path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC,
                    FILE_SHARE_READ, static_cast<SECURITY_ATTRIBUTES*>(Security), CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (Handle != INVALID_HANDLE_VALUE) {
      Replacement_ = Handle;
      TemporaryPath_ = Path;
      Written_ = Handle;
      return 0;
    }
    const DWORD Error = GetLastError();
    if (Error != ERROR_FILE_EXISTS && Error != ERROR_ALREADY_EXISTS) return Error;
  }
  return ERROR_FILE_EXISTS;  // The randomness is not random.
}

// The old file's attributes and access rights (its DACL, explicit or
// inherited as it was) are the new file's from the start, so that it never
// allows more than the old one; where they cannot be carried over, the
// output is written in place instead.
unsigned long WindowsOutputReplacement::CarryOver() {
  if (CarryAttributes() && CarryAccessRights()) return 0;
  DropReplacement();
  return ERROR_NOT_SUPPORTED;
}

bool WindowsOutputReplacement::CarryAttributes() const {
  constexpr DWORD Carried = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  BY_HANDLE_FILE_INFORMATION Information;
  FILE_BASIC_INFO Basic{};
  if (!GetFileInformationByHandle(Old_, &Information) ||
      !GetFileInformationByHandleEx(Replacement_, FileBasicInfo, &Basic, sizeof Basic))
    return false;
  Basic.FileAttributes = Information.dwFileAttributes & Carried;
  if (Basic.FileAttributes == 0) Basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(Replacement_, FileBasicInfo, &Basic, sizeof Basic) != 0;
}

bool WindowsOutputReplacement::CarryAccessRights() const {
  PACL Dacl = nullptr;
  PSECURITY_DESCRIPTOR Descriptor = nullptr;
  if (GetNamedSecurityInfoW(HostPath_.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &Dacl, nullptr, &Descriptor) != ERROR_SUCCESS)
    return false;
  SECURITY_DESCRIPTOR_CONTROL Control = 0;
  DWORD Revision = 0;
  bool Carried = GetSecurityDescriptorControl(Descriptor, &Control, &Revision) != 0;
  const SECURITY_INFORMATION Inheritance = (Control & SE_DACL_PROTECTED)
                                               ? PROTECTED_DACL_SECURITY_INFORMATION
                                               : UNPROTECTED_DACL_SECURITY_INFORMATION;
  Carried = Carried &&
            SetSecurityInfo(Replacement_, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | Inheritance,
                            nullptr, nullptr, Dacl, nullptr) == ERROR_SUCCESS;
  LocalFree(Descriptor);
  return Carried;
}

unsigned long WindowsOutputReplacement::BeginInPlace() {
  if (Old_ != nullptr) {
    if (const DWORD Error = ErrorOfEmptying(Old_); Error != 0) return Error;
    Written_ = Old_;
    return 0;
  }
  HANDLE Handle =
      CreateFileW(HostPath_.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) return GetLastError();
  Old_ = Handle;
  Written_ = Handle;
  return 0;
}

WindowsOutputReplacement::~WindowsOutputReplacement() { Discard(); }

unsigned long WindowsOutputReplacement::Settle() {
  if (Written_ != nullptr && !FlushFileBuffers(Written_)) {
    const DWORD Error = GetLastError();
    // A console or a pipe has no disk to put the bytes on.
    if (Error != ERROR_INVALID_HANDLE && Error != ERROR_INVALID_FUNCTION) return Error;
  }
  return 0;
}

unsigned long WindowsOutputReplacement::TakeName() {
  if (const DWORD Error = TakeNameKeepingOld(); Error != 0) return Error;
  return ConfirmName();
}

unsigned long WindowsOutputReplacement::TakeNameKeepingOld() {
  if (InPlace()) {
    Written_ = nullptr;
    return ErrorOfClosing(Old_);
  }
  // Both files are closed first: a name held open cannot be replaced.
  DWORD Error = ErrorOfClosing(Replacement_);
  ErrorOfClosing(Old_);
  Written_ = nullptr;
  // Linked just before the rename, so that a stop between the two leaves
  // the old output with a second name for as short a time as can be: an
  // output of two names is refused by the next run.
  if (Error == 0 && HadOld_ && KeptPath_.empty()) KeepOldAside();
  if (Error == 0) Error = MoveIntoPlace();
  if (Error == 0) {
    TemporaryPath_.clear();  // The new file is the output now.
    Taken_ = !HadOld_ ? Naming::Created : KeptPath_.empty() ? Naming::None : Naming::Kept;
    return 0;
  }
  DropKept();  // before the copy, which writes into the kept file itself
  Error = CopyIntoPlace();
  Discard();
  return Error;
}

void WindowsOutputReplacement::RestoreOld() {
  switch (Taken_) {
    case Naming::Kept:
      // Should that fail, the old output stays under the dot-name, not lost.
      MoveFileExW(KeptPath_.c_str(), HostPath_.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
      KeptPath_.clear();
      break;
    case Naming::Created: DeleteFileW(HostPath_.c_str()); break;
    case Naming::None: break;  // nothing was kept to go back to
  }
  Taken_ = Naming::None;
  Discard();
}

unsigned long WindowsOutputReplacement::ConfirmName() {
  Taken_ = Naming::None;
  Discard();
  return 0;
}

// Only the old output that was checked, and only where it lets itself be
// removed, is linked: one that another program holds open without delete
// sharing, or a read-only one, refuses the rename on Windows, and its link
// could not be removed again.
void WindowsOutputReplacement::KeepOldAside() {
  HANDLE Probe = CreateFileW(HostPath_.c_str(), DELETE | FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                             OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (Probe == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION Information;
  const bool Removable = GetFileInformationByHandle(Probe, &Information) &&
                         (Information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0 &&
                         IdentityOf(Probe) == OldIdentity_;
  CloseHandle(Probe);
  if (!Removable) return;
  for (int Attempt = 0; Attempt < 16; ++Attempt) {
    const std::wstring Name = RandomName(L".old");
    if (Name.empty()) return;
    const std::wstring Path = Folder_ + L'\\' + Name;
    if (CreateHardLinkW(Path.c_str(), HostPath_.c_str(), nullptr)) {
      KeptPath_ = Path;
      return;
    }
    const DWORD Error = GetLastError();
    if (Error != ERROR_FILE_EXISTS && Error != ERROR_ALREADY_EXISTS) return;
  }
}

void WindowsOutputReplacement::DropKept() {
  if (!KeptPath_.empty()) DeleteFileW(KeptPath_.c_str());
  KeptPath_.clear();
}

// One rename, so that the output's name holds the old file or the new one
// whole at every moment; an old output was given the new file's name only
// after its attributes and access rights were carried over.
unsigned long WindowsOutputReplacement::MoveIntoPlace() {
  const DWORD Flags = MOVEFILE_WRITE_THROUGH | (HadOld_ ? MOVEFILE_REPLACE_EXISTING : 0);
  return MoveFileExW(TemporaryPath_.c_str(), HostPath_.c_str(), Flags) ? 0 : GetLastError();
}

unsigned long WindowsOutputReplacement::CopyIntoPlace() {
  HANDLE From = CreateFileW(TemporaryPath_.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (From == INVALID_HANDLE_VALUE) return GetLastError();
  HANDLE To = CreateFileW(HostPath_.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, ShareAll,
                          nullptr, HadOld_ ? OPEN_EXISTING : CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  DWORD Error = To == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  if (To == INVALID_HANDLE_VALUE) To = nullptr;
  // Only the file that was checked at the opening is written.
  if (Error == 0 && HadOld_ && IdentityOf(To) != OldIdentity_) Error = ERROR_ACCESS_DENIED;
  if (Error == 0) Error = ErrorOfEmptying(To);
  if (Error == 0) Error = CopyAll(From, To);
  ErrorOfClosing(From);
  if (const DWORD Closing = ErrorOfClosing(To); Error == 0) Error = Closing;
  return Error;
}

void WindowsOutputReplacement::CloseHandles() {
  ErrorOfClosing(Old_);
  ErrorOfClosing(Replacement_);
  Written_ = nullptr;
}

void WindowsOutputReplacement::DropReplacement() {
  if (Replacement_ != nullptr) {
    FILE_DISPOSITION_INFO Remove{TRUE};
    SetFileInformationByHandle(Replacement_, FileDispositionInfo, &Remove, sizeof Remove);
  }
  ErrorOfClosing(Replacement_);
  if (!TemporaryPath_.empty()) DeleteFileW(TemporaryPath_.c_str());
  TemporaryPath_.clear();
  Written_ = nullptr;
}

void WindowsOutputReplacement::Discard() {
  // A name taken and neither confirmed nor given back stays.
  Taken_ = Naming::None;
  DropKept();
  DropReplacement();
  CloseHandles();
}

}  // namespace quarnel
