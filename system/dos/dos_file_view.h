#ifndef QUARNEL_SYSTEM_DOS_DOS_FILE_VIEW_H
#define QUARNEL_SYSTEM_DOS_DOS_FILE_VIEW_H

// The DOS file view of a host directory, the root of drive C:, written once
// over the narrow host interface of each platform (system/dos/file_host.h).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "system/dos/directory_index.h"
#include "system/dos/dos_file_state.h"
#include "system/dos/dos_path.h"
#include "system/dos/file_host.h"
#include "system/file_system.h"
#include "system/interrupts.h"

namespace quarnel {

// Names go through the name form (system/dos/dos_path.h); each part of the
// full path is then found in the listing of its host directory, read once
// per run and directory, so a host name in any letter case stands for its
// DOS name. Every directory listed is kept by its identity: one reached by
// many paths (links, a loop of links) is listed and kept once. A name open
// for writing is refused for reading (68), and the root and a listed
// directory are no files (75). How a name opens, and what it may be, is the
// host's.
class DosFileView : public FileSystem {
 public:
  DosFileView(std::unique_ptr<FileHost> Host, Interrupts& Breaks);
  ~DosFileView() override;
  DosFileView(const DosFileView&) = delete;
  DosFileView& operator=(const DosFileView&) = delete;

  std::unique_ptr<InputFile> OpenIfPresent(std::string_view Name) override;
  // The opening and the closing, nothing more, for a name whose listing
  // vouches for what it is; any other name is checked on what was opened,
  // as OpenIfPresent checks it. Nothing can ask the register of open files
  // between the opening and the closing, so the probe stays out of it.
  bool ProbeIfPresent(std::string_view Name) override;
  // The probe, the spelling taken from the listing's entry of the file.
  bool ProbeSpelling(std::string_view Name, std::string& Spelling) override;
  std::unique_ptr<InputFile> OpenListForReading(std::string_view Name) override;
  std::unique_ptr<OutputFile> OpenForWriting(std::string_view Name) override;
  const DeviceDetails& LastDeviceError() const override;

  // How many host directory listings have been read so far.
  int DirectoryReads() const { return DirectoryReads_; }

 private:
  struct Directory {
    std::unique_ptr<HostDirectory> Place;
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
  // The directory the host opened, listed unless it was listed before
  // under another path. Closes its handle.
  Directory& DirectoryOpenAs(OpenedDirectory Opened);
  // The directory of a file's full path and the host entry of its last
  // part. Raises 76 for a missing directory, 75 for the root itself and for
  // a listed directory.
  std::pair<Directory&, HostEntry> FileEntryAt(const DosFullPath& Path);
  // The handle of the host file that Name (no device) stands for, opened
  // for reading; NoHandle when no file of that name exists. Entry gets what
  // the listing says of it.
  HostHandle OpenHostFile(std::string_view Name, HostEntry& Entry);

  std::unique_ptr<FileHost> Host_;
  int DirectoryReads_ = 0;
  std::map<HostIdentity, Directory> Directories_;
  Directory* Root_ = nullptr;  // In Directories_ once read; entries stay put.
  std::shared_ptr<DosFileState> State_;
};

}  // namespace quarnel

#endif
