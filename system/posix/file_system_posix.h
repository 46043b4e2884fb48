#ifndef QUARNEL_SYSTEM_POSIX_FILE_SYSTEM_POSIX_H
#define QUARNEL_SYSTEM_POSIX_FILE_SYSTEM_POSIX_H

// The file system service on POSIX: DOS names over a host directory.

#include <memory>
#include <string>

#include "system/dos/dos_file_view.h"
#include "system/interrupts.h"
#include "system/posix/beneath_opener.h"
#include "system/posix/file_host_posix.h"
#include "system/posix/listing_sink.h"

namespace quarnel {

// The DOS view of a host directory, which is the root of drive C:
// (system/dos/dos_file_view.h), over the POSIX host (system/posix/file_host_posix.h).
//
// Reading never blocks at the opening (FIFOs, sockets and device nodes
// included); Read waits for data like a blocking read, until Ctrl-C or a stop
// request comes (Interrupts), which it throws as BreakRequested. Opening
// for writing never blocks either: a FIFO or socket of that name is refused
// with 75, as a file that cannot be written. A file with no write
// permission bit at all is read-only, also for root. A created file gets the
// upper-case DOS name and the default permissions (0666 less the umask).
// Host errors map to failure codes; an I/O error sets the device details to
// a general failure of C: and a read-only file system to a write-protected
// C:. Opening for writing one of the devices refuses it (see
// RefuseDeviceForWriting). Files may outlive the file system.
//
// Every host path is opened beneath the root (BeneathOpener): a symbolic
// link is followed while it stays beneath it, and one that leads outside is
// refused with 75, as a file the program may not open; so is a link to a
// device. An output is never opened through a link, and an existing one
// that is another name of a file (more than one link, or a file the program
// has open for reading, such as DESCRIPT.ION reached through a link) is
// refused with 75 before anything in it changes. An output is replaced
// whole (system/posix/output_replacement_posix.h), under the area's lock
// (system/posix/area_lock_posix.h).
class RealFileSystem : public DosFileView {
 public:
  // HostRoot: the host directory that is C:\, held open from here on, so
  // that renaming it changes nothing. When it cannot be opened, every
  // opening raises 76 (75 when it was found but refused). A read that
  // waits or is interrupted, and a wait for the area's lock, ask Breaks
  // whether to end. Resolution: how paths are kept beneath the root
  // (BeneathOpener; the walk is for kernels without openat2, and for
  // testing that form).
  RealFileSystem(const std::string& HostRoot, Interrupts& Breaks,
                 BeneathOpener::Method Resolution = BeneathOpener::Method::Kernel);

  // The root's listing, when it is read and Sink wants it, is passed on to
  // Sink entry by entry too: one reading of the directory for both.
  void ShareRootListing(ListingSink& Sink) { Host_.ShareRootListing(Sink); }
  // How paths are kept beneath the root.
  BeneathOpener::Method Resolution() const { return Host_.Resolution(); }

 private:
  RealFileSystem(PosixFileHost* Host, Interrupts& Breaks);

  PosixFileHost& Host_;  // the view's own
};

}  // namespace quarnel

#endif
