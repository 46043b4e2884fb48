#ifndef QUARNEL_TESTING_WINDOWS_HOST_FILE_FIXTURE_H
#define QUARNEL_TESTING_WINDOWS_HOST_FILE_FIXTURE_H

// For the Windows file tests: a host file written or read whole by its path,
// past the program's own file view.

#include <windows.h>

#include <optional>
#include <string>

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

}  // namespace quarnel

#endif
