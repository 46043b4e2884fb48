#ifndef QUARNEL_SYSTEM_WINDOWS_FILE_HOST_WINDOWS_H
#define QUARNEL_SYSTEM_WINDOWS_FILE_HOST_WINDOWS_H

// The Windows host under the DOS file view: handles opened by \\?\ full
// path and checked to lie beneath the start directory, listings read by
// handle, outputs replaced whole.

#include <memory>
#include <string>
#include <string_view>

#include "system/dos/file_host.h"
#include "system/windows/area_lock_windows.h"

namespace quarnel {

// Every host name opened is one that a listing gave, or the upper-case name
// of a new output; a name that the listing did not show opens nothing.
// Every handle opened is checked, through its final path, to lie beneath
// the start directory (75 where not).
class WindowsFileHost : public FileHost {
 public:
  // HostRoot (UTF-8): the host directory that is C:\, held open from here
  // on without delete sharing, so that it cannot be renamed.
  explicit WindowsFileHost(const std::string& HostRoot);
  ~WindowsFileHost() override;
  WindowsFileHost(const WindowsFileHost&) = delete;
  WindowsFileHost& operator=(const WindowsFileHost&) = delete;

  OpenedDirectory OpenRoot(DosFileState& State) override;
  bool MayBeDirectory(const HostEntry& Entry) const override;
  OpenedDirectory OpenDirectory(const HostDirectory& Parent, const HostEntry& Entry,
                                DosFileState& State) override;
  DirectoryIndex ReadListing(const OpenedDirectory& Directory, DosFileState& State) override;
  bool IsListedDirectory(const HostEntry& Entry) const override;

  HostHandle OpenForReading(const HostDirectory& Directory, const HostEntry& Entry,
                            DosFileState& State) override;
  bool ListingVouchesFor(const HostEntry& Entry) const override;
  HostIdentity CheckOpened(HostHandle Handle, const HostEntry& Entry, DosFileState& State) override;
  HostIdentity CheckList(HostHandle Handle, const HostEntry& Entry, DosFileState& State) override;
  std::unique_ptr<InputFile> InputOver(HostHandle Handle, const HostIdentity& File, bool IsList,
                                       const std::shared_ptr<DosFileState>& State) override;
  void Close(HostHandle Handle) override;

  std::unique_ptr<OutputFile> OpenOutput(const OutputTarget& Target,
                                         const std::shared_ptr<DosFileState>& State) override;
  unsigned char MadeFileType() const override;
  RefusalTable Refusals() const override;

 private:
  // The directory open as Handle, which it closes when it raises: 75 when
  // it lies outside the start directory.
  OpenedDirectory Opened(void* Handle, DosFileState& State);
  bool IsBeneathRoot(std::wstring_view FinalPath) const;
  // Takes the area's lock on the root's list (its entry List), waiting for
  // another run's; goes on without it where there is none to take.
  void TakeAreaLock(const HostEntry& List, DosFileState& State);

  void* RootHandle_;
  std::wstring RootPath_;  // Its final path, \\?\ and no backslash at the end.
  std::shared_ptr<WindowsAreaLock> Lock_;
};

}  // namespace quarnel

#endif
