#ifndef QUARNEL_TESTING_FAKE_FILE_HOST_H
#define QUARNEL_TESTING_FAKE_FILE_HOST_H

// A host for the DOS file view that the test lays out: directories, files
// and links by host path, handles counted, refusals injected per step, and
// outputs kept in memory.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/dos/dos_file_state.h"
#include "system/dos/file_host.h"
#include "system/file_system.h"

namespace quarnel {

class FakeFileHost : public FileHost {
 public:
  static constexpr unsigned char FileType = 1;
  static constexpr unsigned char DirectoryType = 2;

  // What the host holds, shared with the files it opened.
  struct Store {
    // By host path ("SUB/A.TXT"; "" is the root): a directory or a file's
    // bytes, with its identity.
    struct Node {
      bool Directory = false;
      std::uint64_t Id = 0;
      std::string Bytes;
    };
    std::map<std::string, Node> Nodes{{"", Node{true, 1, {}}}};
    // Other names: the host path of a link and the path it leads to.
    std::map<std::string, std::string> Links;
    int OpenHandles = 0;
    int LockHolders = 0;
    int Settles = 0;  // of outputs put on the disk
    // The step whose next host call is refused, with that error.
    std::optional<HostStep> RefusedStep;
    HostError RefusedError = 0;
  };

  void AddDirectory(const std::string& Path) { Add(Path, true, ""); }
  void AddFile(const std::string& Path, const std::string& Bytes = "") { Add(Path, false, Bytes); }
  void AddLink(const std::string& Path, const std::string& Target) { Held_->Links[Path] = Target; }
  // Refuses the next host call of Step with Error.
  void Refuse(HostStep Step, HostError Error) {
    Held_->RefusedStep = Step;
    Held_->RefusedError = Error;
  }
  std::shared_ptr<Store> Held() const { return Held_; }

  OpenedDirectory OpenRoot(DosFileState& State) override;
  bool MayBeDirectory(const HostEntry& Entry) const override { return Entry.Type == DirectoryType; }
  OpenedDirectory OpenDirectory(const HostDirectory& Parent, const HostEntry& Entry,
                                DosFileState& State) override;
  DirectoryIndex ReadListing(const OpenedDirectory& Directory, DosFileState& State) override;
  bool IsListedDirectory(const HostEntry& Entry) const override {
    return Entry.Listed && Entry.Type == DirectoryType;
  }
  HostHandle OpenForReading(const HostDirectory& Directory, const HostEntry& Entry,
                            DosFileState& State) override;
  bool ListingVouchesFor(const HostEntry& /*Entry*/) const override { return false; }
  HostIdentity CheckOpened(HostHandle Handle, const HostEntry& Entry, DosFileState& State) override;
  HostIdentity CheckList(HostHandle Handle, const HostEntry& Entry, DosFileState& State) override {
    return CheckOpened(Handle, Entry, State);
  }
  std::unique_ptr<InputFile> InputOver(HostHandle Handle, const HostIdentity& File, bool IsList,
                                       const std::shared_ptr<DosFileState>& State) override;
  void Close(HostHandle Handle) override;
  std::unique_ptr<OutputFile> OpenOutput(const OutputTarget& Target,
                                         const std::shared_ptr<DosFileState>& State) override;
  unsigned char MadeFileType() const override { return FileType; }
  // Error 5 is an I/O error of the disk, any other one access denied.
  RefusalTable Refusals() const override;

 private:
  void Add(const std::string& Path, bool Directory, const std::string& Bytes);
  // Raises the injected refusal when it is Step's.
  void RefuseIfAsked(HostStep Step, DosFileState& State);
  // The node a host path leads to, its links followed; nullptr for none.
  const Store::Node* NodeAt(const std::string& Path) const;
  std::string Resolved(const std::string& Path) const;
  HostHandle NewHandle(const std::string& Path);

  std::shared_ptr<Store> Held_ = std::make_shared<Store>();
  std::map<HostHandle, std::string> Handles_;  // the path each open handle was opened by
  HostHandle NextHandle_ = 100;
  std::uint64_t NextId_ = 2;
};

}  // namespace quarnel

#endif
