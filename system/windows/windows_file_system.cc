// TEMPORARY STAND-IN (see windows_file_system.h).

#include "system/windows/windows_file_system.h"

#include <windows.h>

#include "system/dos_path.h"
#include "system/windows/cp437_wide.h"

namespace quarnel {
namespace {

[[noreturn]] void RaiseFor(DWORD Error) {
  switch (Error) {
    case ERROR_PATH_NOT_FOUND: Raise(FailureCode::PathNotFound);
    case ERROR_ACCESS_DENIED: Raise(FailureCode::PathFileAccessError);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: Raise(FailureCode::PermissionDenied);
    case ERROR_TOO_MANY_OPEN_FILES: Raise(FailureCode::TooManyFiles);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: Raise(FailureCode::DiskFull);
    default: Raise(FailureCode::FileNotFound);
  }
}

class HostInput : public InputFile {
 public:
  explicit HostInput(HANDLE File) : File_(File) {}
  ~HostInput() override { Close(); }
  std::size_t Read(char* Buffer, std::size_t Size) override {
    DWORD Done = 0;
    if (File_ == INVALID_HANDLE_VALUE) return 0;
    if (!ReadFile(File_, Buffer, static_cast<DWORD>(Size), &Done, nullptr))
      Raise(FailureCode::DeviceIoError);
    return Done;
  }
  void Close() override {
    if (File_ != INVALID_HANDLE_VALUE) CloseHandle(File_);
    File_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE File_;
};

class HostOutput : public OutputFile {
 public:
  explicit HostOutput(HANDLE File) : File_(File) {}
  ~HostOutput() override {
    if (File_ != INVALID_HANDLE_VALUE) CloseHandle(File_);
  }
  void Write(std::string_view Bytes) override {
    Buffer_.append(Bytes);
    if (Buffer_.size() >= 64 * 1024) WriteOut();
  }
  void Close() override {
    if (File_ == INVALID_HANDLE_VALUE) return;
    const HANDLE File = File_;
    try {
      WriteOut();
    } catch (...) {
      CloseHandle(File);
      File_ = INVALID_HANDLE_VALUE;
      throw;
    }
    CloseHandle(File);
    File_ = INVALID_HANDLE_VALUE;
  }

 private:
  void WriteOut() {
    const std::string Pending = std::move(Buffer_);
    Buffer_.clear();
    DWORD Done = 0;
    if (!WriteFile(File_, Pending.data(), static_cast<DWORD>(Pending.size()), &Done, nullptr))
      RaiseFor(GetLastError());
    if (Done < Pending.size()) Raise(FailureCode::DiskFull);
  }

  HANDLE File_;
  std::string Buffer_;
};

}  // namespace

WindowsFileSystem::WindowsFileSystem(const std::string& HostRoot)
    : Root_(HostRoot.begin(), HostRoot.end()) {}

std::wstring WindowsFileSystem::HostPathOf(std::string_view Name) const {
  const DosFullPath Path(Name);
  std::wstring Host = Root_;
  for (const char Byte : Path.View().substr(2))
    Host += Cp437WideGlyph(static_cast<std::uint8_t>(Byte));
  return Host;
}

std::unique_ptr<InputFile> WindowsFileSystem::OpenIfPresent(std::string_view Name) {
  if (const DosDevice Device = DeviceNamed(Name); Device != DosDevice::None)
    return OpenDeviceForReading(Device);
  const HANDLE File = CreateFileW(HostPathOf(Name).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) {
    const DWORD Error = GetLastError();
    if (Error == ERROR_FILE_NOT_FOUND) return nullptr;
    RaiseFor(Error);
  }
  return std::make_unique<HostInput>(File);
}

std::unique_ptr<OutputFile> WindowsFileSystem::OpenForWriting(std::string_view Name) {
  if (const DosDevice Device = DeviceNamed(Name); Device != DosDevice::None)
    RefuseDeviceForWriting(Device);
  const HANDLE File = CreateFileW(HostPathOf(Name).c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) RaiseFor(GetLastError());
  return std::make_unique<HostOutput>(File);
}

}  // namespace quarnel
