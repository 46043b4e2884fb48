/*
 * Keeps a directory tree in memory and serves it as the host beneath the DOS file layer, so that
 * tests need no disk. Nodes and links live in one Store, shared with the readers and outputs
 * handed out, which may therefore outlive the host. Opening walks from OpenRoot through
 * OpenDirectory, each handle remembering the path as walked; links are followed when a node is
 * looked up. A test can plant one refusal, which the first matching step uses up, and can count
 * open handles, lock holders and settles afterwards.
 */
#include "testing/fake_file_host.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "system/dos/dos_input_file.h"
#include "system/dos/dos_output_file.h"
#include "system/failure.h"

namespace quarnel {
namespace {

// Carries the walked path through calls that take a HostDirectory. PathIn casts back without a
// check, so only places made by this host may come in.
struct FakePlace : HostDirectory {
  explicit FakePlace(std::string Walked) : Path(std::move(Walked)) {}
  std::string Path;  // by host names, as walked; "" for the root
};

std::string PathIn(const HostDirectory& Directory, const HostEntry& Entry) {
  const std::string& Parent = static_cast<const FakePlace&>(Directory).Path;
  return Parent.empty() ? std::string(Entry.Name.data()) : Parent + '/' + Entry.Name.data();
}

std::string ParentOf(const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? "" : Path.substr(0, Slash);
}

// Without a slash rfind gives npos, and npos + 1 is 0, so the whole path comes back.
std::string LastOf(const std::string& Path) { return Path.substr(Path.rfind('/') + 1); }

// Reads from its own copy of the bytes, so a later change to the node does not show. Close lowers
// the shared count that NewHandle raised and must run once.
class FakeHostReader {
 public:
  FakeHostReader(std::shared_ptr<FakeFileHost::Store> Held, std::string Bytes)
      : Held_(std::move(Held)), Bytes_(std::move(Bytes)) {}
  std::size_t Read(char* Buffer, std::size_t Size, DosFileState& /*State*/) {
    const std::size_t Taken = std::min(Size, Bytes_.size() - At_);
    std::memcpy(Buffer, Bytes_.data() + At_, Taken);
    At_ += Taken;
    return Taken;
  }
  bool IsOpen() const { return Open_; }
  void Close() {
    Open_ = false;
    --Held_->OpenHandles;
  }

 private:
  std::shared_ptr<FakeFileHost::Store> Held_;
  std::string Bytes_;
  std::size_t At_ = 0;
  bool Open_ = true;
};

// Takes the injected refusal when it is of Step on Path; 0 when none is.
HostError TakeRefusal(FakeFileHost::Store& Held, HostStep Step, const std::string& Path) {
  const auto& Refused = Held.Refused;
  if (!Refused || Refused->Step != Step || (Refused->Path && *Refused->Path != Path)) return 0;
  // Copied first, since Refused refers to the very optional that the reset empties.
  const HostError Error = Refused->Error;
  Held.Refused.reset();
  return Error;
}

// Writes to a new file that takes its path's place at TakeName.
class FakeHostOutput {
 public:
  FakeHostOutput(std::shared_ptr<FakeFileHost::Store> Held, std::string Path)
      : Held_(std::move(Held)), Path_(std::move(Path)) {
    ++Held_->LockHolders;
  }
  void WriteAll(std::string_view Bytes, DosFileState& State) {
    const auto Room = Held_->Room.find(Path_);
    if (Room == Held_->Room.end()) {
      Written_ += Bytes;
      return;
    }
    // With room for 10 and 8 written, Left is 2: of 5 more bytes two are kept, then the disk is
    // full. The comparison keeps the unsigned difference from wrapping.
    const std::size_t Left = Room->second > Written_.size() ? Room->second - Written_.size() : 0;
    Written_ += Bytes.substr(0, Left);
    if (Bytes.size() > Left) State.Refuse(FakeFileHost::DiskFullError, HostStep::WritingOut);
  }
  HostError Settle() {
    ++Held_->Settles;
    return TakeRefusal(*Held_, HostStep::WritingOut, Path_);
  }
  // A refusal is taken before anything changes, so a failed attempt leaves the old content. Settle
  // looks for the same step, so a planted refusal strikes whichever of the two runs first.
  HostError TakeNameKeepingOld() {
    if (const HostError Error = TakeRefusal(*Held_, HostStep::WritingOut, Path_); Error != 0)
      return Error;
    // Asked before operator[] below, which adds a missing node.
    Existed_ = Held_->Nodes.count(Path_) > 0;
    FakeFileHost::Store::Node& Node = Held_->Nodes[Path_];
    if (Node.Id == 0) Node.Id = 1000 + Held_->Nodes.size();
    Kept_ = Node.Bytes;
    Node.Bytes = Written_;
    return 0;
  }
  void RestoreOld() {
    if (Existed_)
      Held_->Nodes[Path_].Bytes = Kept_;
    else
      Held_->Nodes.erase(Path_);
  }
  HostError ConfirmName() { return 0; }
  void Discard() {}
  void Close() {}
  void ReleaseLock() { --Held_->LockHolders; }

 private:
  std::shared_ptr<FakeFileHost::Store> Held_;
  std::string Path_;
  std::string Written_;
  std::string Kept_;  // what the output held before it took its name
  bool Existed_ = false;
};

}  // namespace

RefusalTable FakeFileHost::Refusals() const {
  return [](HostError Error, HostStep /*Step*/) {
    if (Error == IoError) return HostRefusal{FailureCode::DeviceIoError, 12};
    if (Error == DiskFullError) return HostRefusal{FailureCode::DiskFull, std::nullopt};
    return HostRefusal{FailureCode::PathFileAccessError, std::nullopt};
  };
}

void FakeFileHost::AddDirectory(std::string_view Path) { Add(std::string(Path), true, ""); }

void FakeFileHost::AddFile(std::string_view Path, std::string_view Bytes) {
  Add(std::string(Path), false, Bytes);
}

// For "A/B/F" it adds the directories "A/B" and "A" where they are missing. An existing Path is
// replaced under a new Id, whereas an output taking its name keeps the Id.
void FakeFileHost::Add(const std::string& Path, bool Directory, std::string_view Bytes) {
  for (std::string Above = ParentOf(Path); !Above.empty(); Above = ParentOf(Above))
    if (!Held_->Nodes.contains(Above))
      Held_->Nodes[Above] = Store::Node{true, Held_->NextId++, {}, false};
  Held_->Nodes[Path] = Store::Node{Directory, Held_->NextId++, std::string(Bytes), false};
}

void FakeFileHost::RefuseIfAsked(HostStep Step, const std::string& Path, DosFileState& State) {
  if (const HostError Error = TakeRefusal(*Held_, Step, Path); Error != 0)
    State.Refuse(Error, Step);
}

std::string FakeFileHost::Content(const std::string& Path) const {
  const Store::Node* Node = NodeAt(Path);
  return Node == nullptr || Node->Directory ? std::string() : Node->Bytes;
}

bool FakeFileHost::Exists(const std::string& Path) const {
  const Store::Node* Node = NodeAt(Path);
  return Node != nullptr && !Node->Directory;
}

// Resolves the parent first, then the last part: with a link "L" to "A", "L/F" becomes "A/F". A
// link's target is resolved in turn, so a chain of links must end somewhere.
std::string FakeFileHost::Resolved(const std::string& Path) const {
  if (Path.empty()) return Path;
  const std::string Parent = Resolved(ParentOf(Path));
  std::string Walked = Parent.empty() ? LastOf(Path) : Parent + '/' + LastOf(Path);
  if (auto Link = Held_->Links.find(Walked); Link != Held_->Links.end())
    return Resolved(Link->second);
  return Walked;
}

const FakeFileHost::Store::Node* FakeFileHost::NodeAt(const std::string& Path) const {
  auto Found = Held_->Nodes.find(Resolved(Path));
  return Found == Held_->Nodes.end() ? nullptr : &Found->second;
}

HostHandle FakeFileHost::NewHandle(const std::string& Path) {
  ++Held_->OpenHandles;
  Held_->Handles[Held_->NextHandle] = Path;
  return Held_->NextHandle++;
}

OpenedDirectory FakeFileHost::OpenRoot(DosFileState& State) {
  RefuseIfAsked(HostStep::Listing, "", State);
  return {NewHandle(""), {0, 1}, std::make_unique<FakePlace>("")};
}

OpenedDirectory FakeFileHost::OpenDirectory(const HostDirectory& Parent, const HostEntry& Entry,
                                            DosFileState& State) {
  const std::string Path = PathIn(Parent, Entry);
  const Store::Node* Node = NodeAt(Path);
  // Refuse has to raise, since the return reads through Node.
  if (Node == nullptr || !Node->Directory) State.Refuse(2, HostStep::Listing);
  // The Id is the target's even when a link was walked, so both ways in share one identity.
  return {NewHandle(Path), {0, Node->Id}, std::make_unique<FakePlace>(Path)};
}

DirectoryIndex FakeFileHost::ReadListing(const OpenedDirectory& Directory, DosFileState& State) {
  const std::string& Walked = Held_->Handles.at(Directory.Handle);
  RefuseIfAsked(HostStep::Listing, Walked, State);
  const std::string Here = Resolved(Walked);
  std::vector<std::string> Paths;
  // The root's own path is skipped because its parent is "" as well, which would list it within
  // itself.
  for (const auto& [Path, Node] : Held_->Nodes)
    if (!Path.empty() && ParentOf(Path) == Here) Paths.push_back(Path);
  for (const auto& [Path, Target] : Held_->Links)
    if (ParentOf(Path) == Here) Paths.push_back(Path);
  std::vector<std::string> Names;
  Names.reserve(Paths.size());
  for (const std::string& Path : Paths) Names.push_back(LastOf(Path));
  std::vector<ListedName> Listing;
  Listing.reserve(Paths.size());
  for (std::size_t At = 0; At < Paths.size(); ++At) {
    const Store::Node* Node = NodeAt(Paths[At]);
    // A link is listed by its target's type; one that leads nowhere counts as a file, and opening
    // it for reading then finds nothing.
    Listing.push_back({Names[At], Node != nullptr && Node->Directory ? DirectoryType : FileType});
  }
  return DirectoryIndex(Listing);
}

HostHandle FakeFileHost::OpenForReading(const HostDirectory& Directory, const HostEntry& Entry,
                                        DosFileState& State) {
  const std::string Path = PathIn(Directory, Entry);
  // Recorded before the checks, so attempts that fail are on the list too.
  Held_->Opened.push_back(Path);
  if (!Entry.Listed) return NoHandle;
  RefuseIfAsked(HostStep::Opening, Path, State);
  if (NodeAt(Path) == nullptr) return NoHandle;
  return NewHandle(Path);
}

// Directories get this far because OpenForReading does not look at the type. The handle stays open
// when this raises.
HostIdentity FakeFileHost::CheckOpened(HostHandle Handle, const HostEntry& /*Entry*/,
                                       DosFileState& /*State*/) {
  const Store::Node* Node = NodeAt(Held_->Handles.at(Handle));
  if (Node->Directory) Raise(FailureCode::PathFileAccessError);
  return {0, Node->Id};
}

std::unique_ptr<InputFile> FakeFileHost::InputOver(HostHandle Handle, const HostIdentity& File,
                                                   bool /*IsList*/,
                                                   const std::shared_ptr<DosFileState>& State) {
  const std::string Bytes = NodeAt(Held_->Handles.at(Handle))->Bytes;
  // Only the map entry goes; OpenHandles stays raised until the reader's Close.
  Held_->Handles.erase(Handle);
  return std::make_unique<DosInputFile<FakeHostReader>>(State, File, Held_, Bytes);
}

void FakeFileHost::Close(HostHandle Handle) {
  Held_->Handles.erase(Handle);
  --Held_->OpenHandles;
}

std::unique_ptr<OutputFile> FakeFileHost::OpenOutput(const OutputTarget& Target,
                                                     const std::shared_ptr<DosFileState>& State) {
  HostEntry Named = Target.Entry;
  if (!Named.Listed) {
    // Cleared so that the bytes after the copied DOS name are NUL, where PathIn stops.
    Named.Name = {};
    std::copy(Target.DosName.begin(), Target.DosName.end(), Named.Name.begin());
  }
  std::string Path = PathIn(Target.Directory, Named);
  Held_->Opened.push_back(Path);
  RefuseIfAsked(HostStep::Creating, Path, *State);
  if (const Store::Node* Node = NodeAt(Path); Node != nullptr && Node->ReadOnly)
    Raise(FailureCode::PathFileAccessError);
  // No node is made or changed until TakeNameKeepingOld.
  return std::make_unique<DosOutputFile<FakeHostOutput>>(State, std::string(Target.DosPath), Held_,
                                                         std::move(Path));
}

}  // namespace quarnel
