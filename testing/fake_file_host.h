#ifndef QUARNEL_TESTING_FAKE_FILE_HOST_H
#define QUARNEL_TESTING_FAKE_FILE_HOST_H

// A host for the DOS file view that the test lays out: directories, files
// and links by host path, handles counted, openings recorded, refusals and
// a filling disk injected, and outputs kept in memory.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "system/dos/dos_file_state.h"
#include "system/dos/file_host.h"
#include "system/file_system.h"

namespace quarnel {

// Paths are the host's ("SUB/A.TXT"; "" is the root), spelt as listed: the
// view finds "readme.txt" for C:\README.TXT as it would on the disk.
class FakeFileHost : public FileHost {
 public:
  static constexpr unsigned char FileType = 1;
  static constexpr unsigned char DirectoryType = 2;
  // The host errors of the refusal table: an I/O error of the disk (device
  // error 12) and a full disk; any other one is access denied.
  static constexpr HostError IoError = 5;
  static constexpr HostError DiskFullError = 28;

  // What the host holds, shared with the files it opened and with every
  // host over the same files.
  struct Store {
    // By host path: a directory or a file's bytes, with its identity.
    struct Node {
      bool Directory = false;
      std::uint64_t Id = 0;
      std::string Bytes;
      bool ReadOnly = false;
    };
    // An injected refusal: the next host call of Step, on Path when one is
    // given.
    struct Refusal {
      HostStep Step;
      HostError Error;
      std::optional<std::string> Path;
    };
    std::map<std::string, Node> Nodes{{"", Node{true, 1, {}, false}}};
    // Other names: the host path of a link and the path it leads to.
    std::map<std::string, std::string> Links;
    // By an output's host path: the bytes of new content the disk has room for.
    std::map<std::string, std::size_t> Room;
    int OpenHandles = 0;
    int LockHolders = 0;  // outputs open
    int Settles = 0;      // of outputs put on the disk
    std::optional<Refusal> Refused;
    // The host paths of the files asked to open, for reading or as outputs,
    // in order, refused ones too.
    std::vector<std::string> Opened;
    std::map<HostHandle, std::string> Handles;  // the path each open handle was opened by
    HostHandle NextHandle = 100;
    std::uint64_t NextId = 2;
  };

  FakeFileHost() = default;
  explicit FakeFileHost(std::shared_ptr<Store> Held) : Held_(std::move(Held)) {}
  // Another host over the same files: the view owns one, the test keeps the
  // other to lay the area out and read it back.
  std::unique_ptr<FakeFileHost> SameFiles() const { return std::make_unique<FakeFileHost>(Held_); }

  // Adds a directory, and the directories above it.
  void AddDirectory(std::string_view Path);
  // Adds (or replaces) a file, and the directories above it.
  void AddFile(std::string_view Path, std::string_view Bytes = "");
  void AddLink(const std::string& Path, const std::string& Target) { Held_->Links[Path] = Target; }
  // The file may not be replaced: an output of its name is refused with 75.
  void SetReadOnly(const std::string& Path) { Held_->Nodes.at(Path).ReadOnly = true; }
  // Refuses the next host call of Step with Error; with a Path, the next
  // one on that path.
  void Refuse(HostStep Step, HostError Error, std::optional<std::string> Path = std::nullopt) {
    Held_->Refused = Store::Refusal{Step, Error, std::move(Path)};
  }
  // The disk fills once the output at Path holds Bytes of new content: a
  // write-out past it writes up to there and is refused as a full disk.
  void FillAfter(const std::string& Path, std::size_t Bytes) { Held_->Room[Path] = Bytes; }

  // The bytes of the file at Path; empty when there is none. An output
  // holds what it held before until it takes its name.
  std::string Content(const std::string& Path) const;
  // Whether a file (not a directory) is at Path.
  bool Exists(const std::string& Path) const;
  // Files, outputs and directories open and not closed yet.
  int OpenFiles() const { return Held_->OpenHandles + Held_->LockHolders; }
  const std::vector<std::string>& Opened() const { return Held_->Opened; }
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
  RefusalTable Refusals() const override;

 private:
  void Add(const std::string& Path, bool Directory, std::string_view Bytes);
  // Raises the injected refusal when it is Step's on Path.
  void RefuseIfAsked(HostStep Step, const std::string& Path, DosFileState& State);
  // The node a host path leads to, its links followed; nullptr for none.
  const Store::Node* NodeAt(const std::string& Path) const;
  std::string Resolved(const std::string& Path) const;
  HostHandle NewHandle(const std::string& Path);

  std::shared_ptr<Store> Held_ = std::make_shared<Store>();
};

}  // namespace quarnel

#endif
