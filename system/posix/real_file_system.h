#ifndef QUARNEL_SYSTEM_POSIX_REAL_FILE_SYSTEM_H
#define QUARNEL_SYSTEM_POSIX_REAL_FILE_SYSTEM_H

// The file system service on POSIX: DOS names over a host directory.

#include <sys/stat.h>
#include <sys/types.h>
#include <cstddef>

#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "system/dos/directory_index.h"
#include "system/dos/dos_path.h"
#include "system/file_system.h"
#include "system/interrupts.h"
#include "system/posix/beneath_opener.h"
#include "system/posix/listing_sink.h"

namespace quarnel {

// The DOS view of a host directory, which is the root of drive C:. Names go
// through the name form (system/dos/dos_path.h); each part of the full path is
// then found in the listing of its host directory, read once per run and
// directory, so a host name in any letter case stands for its DOS name.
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
// whole (system/posix/output_replacement.h), under the area's lock
// (system/posix/area_lock.h).
class RealFileSystem : public FileSystem {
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
  ~RealFileSystem() override;
  RealFileSystem(const RealFileSystem&) = delete;
  RealFileSystem& operator=(const RealFileSystem&) = delete;

  std::unique_ptr<InputFile> OpenIfPresent(std::string_view Name) override;
  // The opening and the closing, nothing more, for a name that the listing
  // showed as a regular file or did not show: such a name that opens is a
  // file, as the listing had it (a snapshot, as FILES.BBS is), and it is
  // opened without following a link, since the listing showed none. Any
  // other name is checked on what was opened, as OpenIfPresent checks it.
  bool ProbeIfPresent(std::string_view Name) override;
  std::unique_ptr<InputFile> OpenListForReading(std::string_view Name) override;
  // Without the InputFile: the descriptor is closed at once.
  std::unique_ptr<OutputFile> OpenForWriting(std::string_view Name) override;
  const DeviceDetails& LastDeviceError() const override;

  // How many host directory listings have been read so far.
  int DirectoryReads() const { return DirectoryReads_; }
  // The root's listing, when it is read and Sink wants it, is passed on to
  // Sink entry by entry too: one reading of the directory for both.
  void ShareRootListing(ListingSink& Sink) { RootSink_ = &Sink; }
  // How paths are kept beneath the root.
  BeneathOpener::Method Resolution() const { return Opener_.InUse(); }

  // What open files share with the file system that opened them
  // (system/posix/real_files.h).
  struct SharedState;
  // A host file as the system knows it, whatever its names.
  struct Identity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const Identity&) const = default;
    friend bool operator<(const Identity& Left, const Identity& Right) {
      return std::tie(Left.Device, Left.Inode) < std::tie(Right.Device, Right.Inode);
    }
  };

 private:
  struct Directory {
    std::string HostPrefix;  // "" for the root, else "sub/dir/": the path it was listed by.
    DirectoryIndex Index;
    // The subdirectories reached from here so far, by their DOS part.
    std::map<std::string, Directory*, std::less<>> Children;
  };

  // The directory whose full DOS path is DosPath ("C:" for the root, else
  // such as "C:\SUB"). Raises 76 when it is missing or not a directory, 75
  // when it lies outside the root or may not be listed.
  Directory& DirectoryAt(std::string_view DosPath);
  Directory& RootDirectory();
  Directory& SubdirectoryOf(Directory& Parent, std::string_view Part);
  // The directory open as Fd, listed unless it was listed before under
  // another path (a link to it, a loop of links), its listing passed on to
  // Sink too when Sink wants it. Closes Fd.
  Directory& DirectoryOpenAs(int Fd, std::string HostPrefix, ListingSink* Sink = nullptr);
  // The descriptor of the host file that Name (no device) stands for, opened
  // for reading; -1 when no file of that name exists. Entry gets what the
  // listing says of it.
  int OpenHostFile(std::string_view Name, HostEntry& Entry);
  // The identity of what Fd opened for Entry; raises 75, closing Fd, when it
  // is a directory, or a device that the listing did not show as one.
  Identity CheckOpened(int Fd, const HostEntry& Entry);
  // The directory of a file's full path and the host entry of its last
  // part. Raises 76 for a missing directory, 75 for the root itself and for
  // a listed directory.
  std::pair<Directory&, HostEntry> FileEntryAt(const DosFullPath& Path);
  // Opens an existing output without following a link and without
  // emptying it; -1 when it does not exist.
  int OpenExistingOutput(const char* HostPath, bool Listed);
  // Refuses, closing Fd, an output that is no plain file of its own; else
  // what fstat says of it.
  struct stat CheckOutput(int Fd);
  int RootError_ = 0;  // errno of the root's opening; set as RootFd_ is
  int RootFd_;
  BeneathOpener Opener_;
  int DirectoryReads_ = 0;
  // Every directory listed, by identity: a directory reached by many paths
  // is listed and kept once.
  std::map<Identity, Directory> Directories_;
  Directory* Root_ = nullptr;  // In Directories_ once read; entries stay put.
  ListingSink* RootSink_ = nullptr;
  std::shared_ptr<SharedState> State_;
};

}  // namespace quarnel

#endif
