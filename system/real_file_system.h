#ifndef QUARNEL_SYSTEM_REAL_FILE_SYSTEM_H
#define QUARNEL_SYSTEM_REAL_FILE_SYSTEM_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "system/directory_index.h"
#include "system/dos_path.h"
#include "system/file_system.h"

namespace quarnel {

// The DOS view of a host directory, which is the root of drive C:. Names go
// through the name form (system/dos_path.h); each part of the full path is
// then found in the listing of its host directory, read once per run and
// directory, so a host name in any letter case stands for its DOS name.
//
// Reading never blocks at the opening (FIFOs, sockets and device nodes
// included); Read waits for data like a blocking read, until Ctrl-C or a stop
// signal comes (BreakSignalWatch), which it throws as BreakRequested. Opening
// for writing never blocks either: a FIFO or socket of that name is refused
// with 75, as a file that cannot be written. A file with no write
// permission bit at all is read-only, also for root. A created file gets the
// upper-case DOS name and the default permissions (0666 less the umask).
// Host errors map to failure codes; an I/O error sets the device details to
// a general failure of C: and a read-only file system to a write-protected
// C:. Opening for writing one of the devices refuses it (see
// RefuseDeviceForWriting). Files may outlive the file system.
class RealFileSystem : public FileSystem {
 public:
  // HostRoot: the host directory that is C:\. When it cannot be opened,
  // every opening raises 76.
  explicit RealFileSystem(const std::string& HostRoot);
  ~RealFileSystem() override;
  RealFileSystem(const RealFileSystem&) = delete;
  RealFileSystem& operator=(const RealFileSystem&) = delete;

  std::unique_ptr<InputFile> OpenIfPresent(std::string_view Name) override;
  // Without the InputFile: the descriptor is closed at once.
  bool ProbeIfPresent(std::string_view Name) override;
  std::unique_ptr<OutputFile> OpenForWriting(std::string_view Name) override;
  const DeviceDetails& LastDeviceError() const override;

  // How many host directory listings have been read so far.
  int DirectoryReads() const { return DirectoryReads_; }

  // What open files share with the file system that opened them.
  struct SharedState;

 private:
  struct Directory {
    std::string HostPrefix;  // "" for the root, else "sub/dir/".
    DirectoryIndex Index;
  };
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view Text) const {
      return std::hash<std::string_view>()(Text);
    }
  };

  // The directory whose full DOS path is DosPath ("C:" for the root, else
  // such as "C:\SUB"). Raises 76 when it is missing or not a directory.
  Directory& DirectoryAt(std::string_view DosPath);
  Directory& ReadDirectory(std::string_view DosPath, std::string HostPrefix);
  // Whether Entry, found in Parent, is a directory (a stat only for links
  // and unknown types).
  bool IsDirectory(const Directory& Parent, const HostEntry& Entry) const;
  // The descriptor of the host file that Name (no device) stands for, opened
  // for reading; -1 when no file of that name exists.
  int OpenHostFile(std::string_view Name);
  // The directory of a file's full path and the host entry of its last
  // part. Raises 76 for a missing directory, 75 for the root itself and for
  // a listed directory.
  std::pair<Directory&, HostEntry> FileEntryAt(const DosFullPath& Path);

  int RootFd_;
  int DirectoryReads_ = 0;
  std::unordered_map<std::string, Directory, StringHash, std::equal_to<>> Directories_;
  Directory* Root_ = nullptr;  // In Directories_ once read; entries stay put.
  std::shared_ptr<SharedState> State_;
};

}  // namespace quarnel

#endif
