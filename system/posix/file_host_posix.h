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
#include "system/posix/listing_sink.h"

namespace quarnel {

// Every host path is opened beneath the root (BeneathOpener). A file is
// opened without blocking; a name that the listing showed as a regular file
// is opened without following a link, since the listing showed none.
class PosixFileHost : public FileHost {
 public:
  // HostRoot: the host directory that is C:\, held open from here on as a
  // path only (it need not be readable to be entered).
  PosixFileHost(const std::string& HostRoot, BeneathOpener::Method Resolution);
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

  // The root's listing, when it is read and Sink wants it, is passed on to
  // Sink entry by entry too.
  void ShareRootListing(ListingSink& Sink) { RootSink_ = &Sink; }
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
  struct stat CheckOutput(int Fd, const DosFileState& State);

  int RootError_ = 0;  // errno of the root's opening; set as RootFd_ is
  int RootFd_;
  BeneathOpener Opener_;
  std::shared_ptr<AreaLock> Lock_;
  ListingSink* RootSink_ = nullptr;
};

}  // namespace quarnel

#endif
