/*
 * Finds the file that a list's path parts name beneath one root folder, and reports how the disk
 * spells each part. FindFile tries the code pages in turn, and for each one FindIn walks down from
 * Root_, asking IndexOf for every directory's names, then opens the result to check it. The
 * constructor fixes Root_, on which every later path and check rests. The code pages and directory
 * indexes are worked out at first use and then kept, so later changes on disk are not noticed by
 * the same object.
 */
#include "system/windows/long_name_lookup_windows.h"

#include <windows.h>

#include "system/dos/list_coding.h"
#include "system/failure.h"
#include "system/windows/final_path.h"

namespace quarnel {
namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Closes a handle when it goes.
struct HandleGuard {
  // The guard may hold a failed open, which its user still has to test for.
  HANDLE Handle;
  ~HandleGuard() {
    if (Handle != INVALID_HANDLE_VALUE) CloseHandle(Handle);
  }
};

// The failures that are the system's own trouble, not the name's.
void RaiseSystemTrouble(DWORD Error) {
  // Any other error returns normally, and the callers then treat the name as not found.
  if (Error == ERROR_TOO_MANY_OPEN_FILES) Raise(FailureCode::TooManyFiles);
  if (Error == ERROR_CRC || Error == ERROR_GEN_FAILURE || Error == ERROR_IO_DEVICE)
    Raise(FailureCode::DeviceIoError);
}

HANDLE OpenDirectory(const std::wstring& Path) {
  // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS. An ordinary file opens
  // this way too, and is turned away only when IndexOf tries to list it.
  return CreateFileW(Path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                     ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Bytes in a code page as UTF-16; nothing when they are not valid there.
std::optional<std::wstring> Decoded(std::string_view Bytes, unsigned CodePage) {
  const int Size = MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, Bytes.data(),
                                       static_cast<int>(Bytes.size()), nullptr, 0);
  // Empty input ends here as well, since the conversion refuses a length of zero.
  if (Size <= 0) return std::nullopt;
  std::wstring Wide(static_cast<std::size_t>(Size), L'\0');
  MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, Bytes.data(), static_cast<int>(Bytes.size()),
                      Wide.data(), Size);
  return Wide;
}

// UTF-16 in a code page; nothing when the code page cannot hold it all.
std::optional<std::string> Encoded(std::wstring_view Wide, unsigned CodePage) {
  // Windows accepts WC_ERR_INVALID_CHARS but no used-default pointer for UTF-8. In the other code
  // pages, WC_NO_BEST_FIT_CHARS keeps a lookalike from silently replacing a character that has no
  // byte there.
  const DWORD Flags = CodePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL UsedDefault = FALSE;
  BOOL* Asked = CodePage == CP_UTF8 ? nullptr : &UsedDefault;
  const int Size = WideCharToMultiByte(CodePage, Flags, Wide.data(), static_cast<int>(Wide.size()),
                                       nullptr, 0, nullptr, Asked);
  if (Size <= 0 || UsedDefault) return std::nullopt;
  std::string Bytes(static_cast<std::size_t>(Size), '\0');
  WideCharToMultiByte(CodePage, Flags, Wide.data(), static_cast<int>(Wide.size()), Bytes.data(),
                      Size, nullptr, Asked);
  return Bytes;
}

std::wstring WideFromUtf8(const std::string& Text) {
  return Decoded(Text, CP_UTF8).value_or(std::wstring());
}

}  // namespace

WindowsLongNameLookup::WindowsLongNameLookup(const std::string& HostRoot, unsigned OemCodePage,
                                             unsigned AnsiCodePage)
    : Oem_(OemCodePage), Ansi_(AnsiCodePage) {
  // The root is kept as a final path because IsBeneathRoot compares it, character by character,
  // with other final paths. If it cannot be opened, Root_ stays empty and FindFile finds nothing.
  const HandleGuard Root{OpenDirectory(WideFromUtf8(HostRoot))};
  if (Root.Handle != INVALID_HANDLE_VALUE) Root_ = FinalPathOf(Root.Handle);
}

const std::vector<unsigned>& WindowsLongNameLookup::CodePages() {
  if (CodePages_) return *CodePages_;
  const HandleGuard List{CreateFileW((Root_ + L"\\DESCRIPT.ION").c_str(), GENERIC_READ, ShareAll,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  ListCoding Coding;
  bool Read = List.Handle != INVALID_HANDLE_VALUE;
  std::vector<char> Buffer(64 * 1024);
  DWORD Got = 0;
  while (Read &&
         ReadFile(List.Handle, Buffer.data(), static_cast<DWORD>(Buffer.size()), &Got, nullptr) &&
         Got > 0)
    Coding.Add(std::string_view(Buffer.data(), Got));
  // Without a list there are no bytes to judge by, so the OEM and ANSI pages are used.
  if (Read && Coding.ReadsAsUtf8()) {
    CodePages_ = std::vector<unsigned>{CP_UTF8};
  } else if (Oem_ == Ansi_) {
    CodePages_ = std::vector<unsigned>{Oem_};
  } else {
    CodePages_ = std::vector<unsigned>{Oem_, Ansi_};
  }
  return *CodePages_;
}

bool WindowsLongNameLookup::FindFile(std::span<const std::string_view> Parts,
                                     std::vector<std::string>& Spelling) {
  // With an empty root the paths built below would start at the current drive's root.
  if (Root_.empty()) return false;
  for (const unsigned CodePage : CodePages())
    if (FindIn(CodePage, Parts, Spelling)) return true;
  return false;
}

bool WindowsLongNameLookup::FindIn(unsigned CodePage, std::span<const std::string_view> Parts,
                                   std::vector<std::string>& Spelling) {
  // Drops the parts matched under a code page that failed further down the path.
  Spelling.clear();
  std::wstring Path = Root_;
  for (std::string_view Part : Parts) {
    const std::optional<std::wstring> Wide = Decoded(Part, CodePage);
    const LongNameIndex<wchar_t>* Index = IndexOf(Path);
    if (!Wide || Index == nullptr) return false;
    const std::wstring_view Matched = Index->Match(*Wide);
    if (Matched.empty()) return false;
    // Only the reported spelling depends on encoding; the path goes on with the disk's own UTF-16
    // name.
    Spelling.push_back(Encoded(Matched, CodePage).value_or(std::string(Part)));
    (Path += L'\\') += Matched;
  }
  // Without the backup flag a directory fails to open here, so a path ending in a folder is not
  // found.
  const HandleGuard File{CreateFileW(Path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (File.Handle == INVALID_HANDLE_VALUE) {
    RaiseSystemTrouble(GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION Information;
  // The opened handle is examined rather than the path, so a link is judged by the file it leads
  // to.
  return GetFileInformationByHandle(File.Handle, &Information) &&
         (Information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0 &&
         IsBeneathRoot(FinalPathOf(File.Handle));
}

bool WindowsLongNameLookup::IsBeneathRoot(std::wstring_view FinalPath) const {
  // The separator test keeps out siblings: with a root ending in \area, \area2\x shares the prefix
  // but has 2 where the backslash must be. The root itself does not count as beneath.
  return FinalPath.size() > Root_.size() && FinalPath.starts_with(Root_) &&
         FinalPath[Root_.size()] == L'\\';
}

const LongNameIndex<wchar_t>* WindowsLongNameLookup::IndexOf(const std::wstring& Path) {
  if (auto Known = Indexes_.find(Path); Known != Indexes_.end())
    return Known->second ? &*Known->second : nullptr;
  // The empty slot is entered before anything can fail, so a directory that cannot be listed is
  // remembered as such and not tried again.
  std::optional<LongNameIndex<wchar_t>>& Slot = Indexes_[Path];
  const HandleGuard Directory{OpenDirectory(Path)};
  if (Directory.Handle == INVALID_HANDLE_VALUE) {
    RaiseSystemTrouble(GetLastError());
    return nullptr;
  }
  const std::wstring FinalPath = FinalPathOf(Directory.Handle);
  if (FinalPath != Root_ && !IsBeneathRoot(FinalPath)) return nullptr;
  WIN32_FIND_DATAW Found;
  HANDLE Search = FindFirstFileExW((FinalPath + L"\\*").c_str(), FindExInfoBasic, &Found,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (Search == INVALID_HANDLE_VALUE) return nullptr;
  LongNameIndex<wchar_t> Index;
  do {
    const std::wstring_view Name = Found.cFileName;
    // Leaving these out means a part ".." matches no entry and cannot lead upwards.
    if (Name != L"." && Name != L"..") Index.Add(Name);
  } while (FindNextFileW(Search, &Found));
  FindClose(Search);
  Index.Sort();
  Slot = std::move(Index);
  // The pointer stays good while other directories are added, because a std::map does not move its
  // elements.
  return &*Slot;
}

}  // namespace quarnel
