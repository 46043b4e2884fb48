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

// The DOS view of a Windows directory (system/dos/dos_file_view.h) over
// this host is the file system on Windows, with the same names, devices and
// outcomes as the POSIX build. Each part of the full path is found in the
// listing of its host directory (system/windows/cp437_wide.h turns the
// UTF-16 host names into code page 437), by the same rule as on POSIX: the
// upper-case spelling wins, else the first in byte order.
//
// Every host name opened is one that a listing gave, or the upper-case name
// of a new output, and it is opened with CreateFileW through a \\?\ full
// path. So Windows' own device names (CON, NUL, AUX, PRN, COM1-COM9,
// LPT1-LPT9, CONIN$, CONOUT$, with any extension) are ordinary files, a
// case-insensitive directory or an 8.3 alias never opens another file under
// a name, and a file that appears after its directory was listed is not
// seen: a name that the listing did not show opens nothing. Nothing asks
// for a sharing restriction (share read, write and delete), but for the new
// file of an output being replaced, which others may only read until it
// takes the output's name.
//
// An output keeps what it held until the run gives it its new content whole
// (system/windows/output_replacement_windows.h), or is written in place
// where the folder takes no new file. The outputs are written under the
// area's lock (system/windows/area_lock_windows.h), which a second run in
// the same folder waits for.
//
// Nothing outside the start directory: every handle opened is checked,
// through its final path, to lie beneath it; one that leads outside by a
// junction, symbolic link or any other reparse point is refused with 75, one
// that stays inside is followed. The start directory is held open from the
// start without delete sharing, so that it cannot be renamed under the
// program. An output is never opened through a reparse point, nor onto a
// second name of a file (more than one hard link, or a file the program has
// open for reading, such as DESCRIPT.ION): 75, the file untouched. The
// read-only attribute on an output is 75 as well.
//
// Each directory is listed once per run, keyed by its identity (volume and
// file index), so links that loop cost no memory. Files may outlive the
// file system.
class WindowsFileHost : public FileHost {
 public:
  // HostRoot (UTF-8): the host directory that is C:\, held open from here
  // on without delete sharing, so that it cannot be renamed. When it cannot
  // be opened, every opening raises 76. A wait for the area's lock asks the
  // view's Interrupts whether to end.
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
