#ifndef QUARNEL_SYSTEM_WINDOWS_FILE_SYSTEM_WINDOWS_H
#define QUARNEL_SYSTEM_WINDOWS_FILE_SYSTEM_WINDOWS_H

// The file system service on Windows: DOS names over a host directory.

#include <string>

#include "system/dos/dos_file_view.h"
#include "system/interrupts.h"

namespace quarnel {

// The DOS view of a Windows directory, which is the root of drive C:, with
// the same names, devices and outcomes as the POSIX build: the one DOS file
// view (system/dos/dos_file_view.h) over the Windows host
// (system/windows/file_host_windows.h). Each part of the full path is found
// in the listing of its host directory (system/windows/cp437_wide.h turns
// the UTF-16 host names into code page 437), by the same rule as on POSIX:
// the upper-case spelling wins, else the first in byte order.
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
class WindowsFileSystem : public DosFileView {
 public:
  // HostRoot (UTF-8): the host directory that is C:\. When it cannot be
  // opened, every opening raises 76. A wait for the area's lock asks Breaks
  // whether to end.
  WindowsFileSystem(const std::string& HostRoot, Interrupts& Breaks);
};

}  // namespace quarnel

#endif
