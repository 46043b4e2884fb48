#ifndef QUARNEL_SYSTEM_WINDOWS_WINDOWS_FILE_SYSTEM_H
#define QUARNEL_SYSTEM_WINDOWS_WINDOWS_FILE_SYSTEM_H

// The file system service on Windows: DOS names over a host directory.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "system/dos/directory_index.h"
#include "system/dos/dos_path.h"
#include "system/file_system.h"
#include "system/interrupts.h"

namespace quarnel {

// The DOS view of a Windows directory, which is the root of drive C:, with
// the same names, devices and outcomes as the POSIX build. Names go through
// the name form (system/dos/dos_path.h); each part of the full path is then
// found in the listing of its host directory (system/windows/cp437_wide.h
// turns the UTF-16 host names into code page 437), by the same rule as on
// POSIX: the upper-case spelling wins, else the first in byte order.
//
// Every host name opened is one that a listing gave, or the upper-case name
// of a new output, and it is opened with CreateFileW through a \\?\ full
// path. So Windows' own device names (CON, NUL, AUX, PRN, COM1-COM9,
// LPT1-LPT9, CONIN$, CONOUT$, with any extension) are ordinary files, a
// case-insensitive directory or an 8.3 alias never opens another file under
// a name, and a file that appears after its directory was listed is not
// seen. Nothing asks for a sharing restriction (share read, write and
// delete), but for the new file of an output being replaced, which others
// may only read until it takes the output's name.
//
// An output keeps what it held until the run gives it its new content whole
// (system/windows/windows_output_replacement.h), or is written in place
// where the folder takes no new file. The outputs are written under the
// area's lock (system/windows/windows_area_lock.h), which a second run in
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
class WindowsFileSystem : public FileSystem {
 public:
  // HostRoot (UTF-8): the host directory that is C:\. When it cannot be
  // opened, every opening raises 76. A wait for the area's lock asks Breaks
  // whether to end.
  WindowsFileSystem(const std::string& HostRoot, Interrupts& Breaks);
  ~WindowsFileSystem() override;
  WindowsFileSystem(const WindowsFileSystem&) = delete;
  WindowsFileSystem& operator=(const WindowsFileSystem&) = delete;

  std::unique_ptr<InputFile> OpenIfPresent(std::string_view Name) override;
  // Without the InputFile: the handle is closed at once.
  std::unique_ptr<OutputFile> OpenForWriting(std::string_view Name) override;
  const DeviceDetails& LastDeviceError() const override;

  // How many host directory listings have been read so far.
  int DirectoryReads() const { return DirectoryReads_; }

  // A file's identity: the volume's serial number and the file's index.
  using Identity = std::pair<std::uint32_t, std::uint64_t>;
  // What open files share with the file system that opened them.
  struct SharedState;

 private:
  struct Directory {
    std::wstring HostPath;  // Its final path, \\?\ and no backslash at the end.
    DirectoryIndex Index;
  };

  Directory& RootDirectory();
  // The directory whose full DOS path is DosPath ("C:" for the root, else
  // such as "C:\SUB"). Raises 76 when it is missing or not a directory, 75
  // when it leads outside the start directory.
  Directory& DirectoryAt(std::string_view DosPath);
  // The directory that Entry of Parent names, listed once.
  Directory& Enter(const Directory& Parent, const HostEntry& Entry);
  // The directory open as Handle, listed unless a directory of its identity
  // has been listed; takes over Handle.
  Directory& DirectoryOpenAs(void* Handle);
  // The directory of a file's full path and the host entry of its last
  // part. Raises 76 for a missing directory, 75 for the root itself and for
  // a listed directory.
  std::pair<Directory&, HostEntry> FileEntryAt(const DosFullPath& Path);
  // The handle of the host file that Name (no device) stands for, opened
  // for reading; nullptr when no file of that name exists.
  void* OpenHostFile(std::string_view Name);
  bool IsBeneathRoot(std::wstring_view FinalPath) const;
  // Takes the area's lock on the root's DESCRIPT.ION, waiting for another
  // run's; goes on without it where there is none to take.
  void TakeAreaLock();

  void* RootHandle_;
  std::wstring RootPath_;  // Its final path, \\?\ and no backslash at the end.
  int DirectoryReads_ = 0;
  std::map<Identity, std::unique_ptr<Directory>> Directories_;
  Directory* Root_ = nullptr;
  // The directory found last, for the records of one directory in a row.
  std::string LastDosPath_;
  Directory* Last_ = nullptr;
  std::shared_ptr<SharedState> State_;
};

}  // namespace quarnel

#endif
