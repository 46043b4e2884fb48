#ifndef QUARNEL_SYSTEM_DOS_FILE_HOST_H
#define QUARNEL_SYSTEM_DOS_FILE_HOST_H

// The narrow host interface under the DOS file view: what one platform does
// to open the area's directories, list them, open its files and check what
// it opened. The view (system/dos/dos_file_view.h) does the rest once.

#include <cstdint>
#include <memory>
#include <string_view>
#include <tuple>

#include "system/dos/directory_index.h"
#include "system/dos/host_refusal.h"
#include "system/file_system.h"

namespace quarnel {

struct DosFileState;

// A host file as the system knows it, whatever its names: device and inode
// on POSIX, volume and file index on Windows.
struct HostIdentity {
  std::uint64_t Volume = 0;
  std::uint64_t File = 0;
  bool operator==(const HostIdentity&) const = default;
  friend bool operator<(const HostIdentity& Left, const HostIdentity& Right) {
    return std::tie(Left.Volume, Left.File) < std::tie(Right.Volume, Right.File);
  }
};

// An open host file or directory: a POSIX descriptor or a Windows handle,
// NoHandle for none (-1 is also INVALID_HANDLE_VALUE).
using HostHandle = std::intptr_t;
inline constexpr HostHandle NoHandle = -1;

// Where a listed directory lies, as the host that reached it keeps it (a
// path beneath the root). Only the host that made one reads it.
class HostDirectory {
 public:
  virtual ~HostDirectory() = default;
};

// A directory the host has opened: its handle, its identity and where it lies.
struct OpenedDirectory {
  HostHandle Handle = NoHandle;
  HostIdentity Identity;
  std::unique_ptr<HostDirectory> Place;
};

// An output about to be opened, as the view found it.
struct OutputTarget {
  const HostDirectory& Directory;  // the output's directory
  HostEntry Entry;                 // its entry there, listed or not
  std::string_view DosPath;        // its full DOS path
  std::string_view DosName;        // its last part, the name a new output gets
  HostEntry List;                  // the root's entry of DESCRIPT.ION, for the area's lock
};

// Every call that the host refuses raises through State (DosFileState::Refuse)
// or raises a plain failure code; a handle handed in that a call raises for
// is still the caller's to close.
class FileHost {
 public:
  virtual ~FileHost() = default;

  // Opens the area's root for listing. Raises 76 when it cannot be had, or
  // 75 where the host tells that it was found but refused.
  virtual OpenedDirectory OpenRoot(DosFileState& State) = 0;
  // Whether a listed entry may be a directory, or a link to one.
  virtual bool MayBeDirectory(const HostEntry& Entry) const = 0;
  // Opens the listed Entry of Parent as a directory; raises as listing is
  // refused, or 75 where it leads outside the area.
  virtual OpenedDirectory OpenDirectory(const HostDirectory& Parent, const HostEntry& Entry,
                                        DosFileState& State) = 0;
  // The listing of a directory the host opened; raises as listing is refused.
  virtual DirectoryIndex ReadListing(const OpenedDirectory& Directory, DosFileState& State) = 0;
  // Whether Entry as listed is a directory to the view: its files cannot be
  // opened under its name.
  virtual bool IsListedDirectory(const HostEntry& Entry) const = 0;

  // Opens the host file of Entry in Directory for reading, without
  // blocking; NoHandle when no file of that name exists. Raises as opening
  // is refused.
  virtual HostHandle OpenForReading(const HostDirectory& Directory, const HostEntry& Entry,
                                    DosFileState& State) = 0;
  // Whether a file that the listing showed as Entry and that opened needs
  // no check: it is what the listing said.
  virtual bool ListingVouchesFor(const HostEntry& Entry) const = 0;
  // The identity of what Handle opened for Entry; raises 75 where it is no
  // file for the program (a directory, a device reached through a link),
  // else as opening is refused.
  virtual HostIdentity CheckOpened(HostHandle Handle, const HostEntry& Entry,
                                   DosFileState& State) = 0;
  // The same for the list of a run, made ready to be read as a list; 75
  // too where the host tells that it is no regular file.
  virtual HostIdentity CheckList(HostHandle Handle, const HostEntry& Entry,
                                 DosFileState& State) = 0;
  // The input file over Handle, which it owns from here on.
  virtual std::unique_ptr<InputFile> InputOver(HostHandle Handle, const HostIdentity& File,
                                               bool IsList,
                                               const std::shared_ptr<DosFileState>& State) = 0;
  virtual void Close(HostHandle Handle) = 0;

  // Opens an output for writing, under the area's lock, to be given its
  // content whole: checks that an existing one may be replaced (75 where
  // not), else raises as creating is refused.
  virtual std::unique_ptr<OutputFile> OpenOutput(const OutputTarget& Target,
                                                 const std::shared_ptr<DosFileState>& State) = 0;
  // The listed type of a file the program made.
  virtual unsigned char MadeFileType() const = 0;
  virtual RefusalTable Refusals() const = 0;
};

}  // namespace quarnel

#endif
