#ifndef QUARNEL_SYSTEM_WINDOWS_WINDOWS_FILE_SYSTEM_H
#define QUARNEL_SYSTEM_WINDOWS_WINDOWS_FILE_SYSTEM_H

// TEMPORARY STAND-IN, to be replaced whole by the Windows file system of its
// own branch (this file and windows_file_system.cc). It only lets the
// Windows program link and run on plain areas: names through the DOS name
// form, opened relative to the start directory with CreateFileW; no
// directory listing, no \\?\ paths, no reparse point checks, a rough error
// mapping.

#include <memory>
#include <string>
#include <string_view>

#include "system/file_system.h"

namespace quarnel {

class WindowsFileSystem : public FileSystem {
 public:
  // HostRoot: the host directory that is C:\.
  explicit WindowsFileSystem(const std::string& HostRoot);

  std::unique_ptr<InputFile> OpenIfPresent(std::string_view Name) override;
  std::unique_ptr<OutputFile> OpenForWriting(std::string_view Name) override;
  const DeviceDetails& LastDeviceError() const override { return Details_; }

 private:
  std::wstring HostPathOf(std::string_view Name) const;

  std::wstring Root_;
  DeviceDetails Details_;
};

}  // namespace quarnel

#endif
