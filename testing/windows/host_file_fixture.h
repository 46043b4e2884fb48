#ifndef QUARNEL_TESTING_WINDOWS_HOST_FILE_FIXTURE_H
#define QUARNEL_TESTING_WINDOWS_HOST_FILE_FIXTURE_H

// For the Windows file tests: a host folder of a test's own, and a host file
// written or read whole by its path, past the program's own file view.

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quarnel {

inline void WriteHostFile(const std::wstring& Path, const std::string& Content) {
  HANDLE File = CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(File, INVALID_HANDLE_VALUE) << "a host file of the test could not be made";
  DWORD Written;
  WriteFile(File, Content.data(), static_cast<DWORD>(Content.size()), &Written, nullptr);
  CloseHandle(File);
}

// The file's bytes, or nothing when it cannot be opened; every sharing allowed.
inline std::optional<std::string> ReadHostFile(const std::wstring& Path) {
  HANDLE File = CreateFileW(Path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (File == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string Content;
  char Buffer[4096];
  DWORD Got;
  while (ReadFile(File, Buffer, sizeof Buffer, &Got, nullptr) && Got > 0)
    Content.append(Buffer, Got);
  CloseHandle(File);
  return Content;
}

// A new folder's path under the temporary folder, of the test's own: Tag,
// the process and the time tell it from every other.
inline std::wstring TestFolderPath(const std::wstring& Tag) {
  wchar_t Temporary[MAX_PATH];
  if (GetTempPathW(MAX_PATH, Temporary) == 0) return L"";
  return std::wstring(Temporary) + L"quarnel-" + Tag + L"-" +
         std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
}

// Every name in Folder, dot-names included, in order.
inline std::vector<std::wstring> HostNamesIn(const std::wstring& Folder) {
  std::vector<std::wstring> Names;
  WIN32_FIND_DATAW Found;
  HANDLE Search = FindFirstFileW((L"\\\\?\\" + Folder + L"\\*").c_str(), &Found);
  if (Search == INVALID_HANDLE_VALUE) return Names;
  do {
    const std::wstring Name = Found.cFileName;
    if (Name != L"." && Name != L"..") Names.push_back(Name);
  } while (FindNextFileW(Search, &Found));
  FindClose(Search);
  std::sort(Names.begin(), Names.end());
  return Names;
}

// Removes Folder and all it holds, read-only, hidden and system files
// too; a link is removed, not followed.
inline void RemoveHostTree(const std::wstring& Folder) {
  for (const std::wstring& Name : HostNamesIn(Folder)) {
    const std::wstring Path = L"\\\\?\\" + Folder + L"\\" + Name;
    const DWORD Attributes = GetFileAttributesW(Path.c_str());
    SetFileAttributesW(Path.c_str(), FILE_ATTRIBUTE_NORMAL);
    const bool IsLink = (Attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if ((Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsLink)
      RemoveHostTree(Folder + L"\\" + Name);
    else if (!DeleteFileW(Path.c_str()))
      RemoveDirectoryW(Path.c_str());
  }
  RemoveDirectoryW((L"\\\\?\\" + Folder).c_str());
}

// A host path in UTF-8, as the program's file views take it.
inline std::string Utf8Of(const std::wstring& Wide) {
  const int Size = WideCharToMultiByte(CP_UTF8, 0, Wide.data(), static_cast<int>(Wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string Text(static_cast<std::size_t>(Size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Wide.data(), static_cast<int>(Wide.size()), Text.data(), Size,
                      nullptr, nullptr);
  return Text;
}

}  // namespace quarnel

#endif
