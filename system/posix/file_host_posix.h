#ifndef QUARNEL_SYSTEM_POSIX_FILE_HOST_POSIX_H
#define QUARNEL_SYSTEM_POSIX_FILE_HOST_POSIX_H

// The POSIX host under the DOS file view: descriptors opened beneath the
// area's root, listings read with readdir, outputs replaced whole.

#include <sys/stat.h>

#include <memory>
#include <string>

#include "system/dos/file_host.h"
#include "system/posix/area_lock_posix.h"
#include "system/posix/beneath_opener.h"

namespace quarnel {

class RealLongNameLookup;

// The DOS view of a host directory (system/dos/dos_file_view.h) over this
// host is the file system on POSIX.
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
// device. A name that the listing showed as a regular file is opened
// without following a link, since the listing showed none. An output is
// never opened through a link, and an existing one that is another name of
// a file (more than one link, or a file the program has open for reading,
// such as DESCRIPT.ION reached through a link) is refused with 75 before
// anything in it changes. An output is replaced whole
// (system/posix/output_replacement_posix.h), under the area's lock
// (system/posix/area_lock_posix.h).
class PosixFileHost : public FileHost {
 public:
  // HostRoot: the host directory that is C:\, held open from here on as a
  // path only (it need not be readable to be entered); when it cannot be
  // opened, every opening raises 76 (75 when it was found but refused). A
  // read that waits, and a wait for the area's lock, ask the view's
  // Interrupts whether to end. Resolution: how paths are kept beneath the
  // root (the walk is for kernels without openat2, and for testing that
  // form). The root's listing, when it is read and RootReader wants it, is
  // passed on to RootReader entry by entry too: one reading for both.
  explicit PosixFileHost(const std::string& HostRoot,
                         BeneathOpener::Method Resolution = BeneathOpener::Method::Kernel,
                         RealLongNameLookup* RootReader = nullptr);
  ~PosixFileHost() override;
  PosixFileHost(const PosixFileHost&) = delete;
  PosixFileHost& operator=(const PosixFileHost&) = delete;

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

  // How paths are kept beneath the root.
  BeneathOpener::Method Resolution() const { return Opener_.InUse(); }

 private:
  // The directory open as Fd, with HostPrefix the path it was reached by.
  OpenedDirectory Opened(int Fd, std::string HostPrefix, DosFileState& State);
  // Opens an existing output without following a link and without
  // emptying it; -1 when it does not exist.
  int OpenExistingOutput(const char* HostPath, bool Listed, DosFileState& State);
  // Refuses, closing Fd, an output that is no plain file of its own; else
  // what fstat says of it.
  struct stat CheckOutput(int Fd, DosFileState& State);

  int RootError_ = 0;  // errno of the root's opening; set as RootFd_ is
  int RootFd_;
  BeneathOpener Opener_;
  std::shared_ptr<AreaLock> Lock_;
  RealLongNameLookup* const RootReader_;
};

}  // namespace quarnel

#endif
