/*
 * Serves a C: drive from memory, keyed by full DOS path. Both open calls deal with device names
 * first, then go through CheckedPath, which logs the path, applies a failure set by the test and
 * checks the parent directory. An Input reads its own copy of the content. An Output passes bytes
 * from its buffer to a replacement, which reaches the file map only at TakeName. Both point back
 * to the file system, so they must be closed or destroyed before it.
 */
#include "testing/fake_file_system.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "system/dos/dos_path.h"

namespace quarnel {
namespace {

constexpr std::string_view Root = "C:\\";

// "C:\SUB\X" gives "C:\SUB"; "C:\X" gives "C:\" itself.
std::string ParentOf(std::string_view Path) {
  std::size_t Last = Path.rfind('\\');
  // The backslash of "C:\X" is at index 2, which is Root.size() - 1. Cutting there would give
  // "C:", which never equals Root, and the loop in AddDirectory ends only at Root.
  if (Last <= Root.size() - 1) return std::string(Root);
  return std::string(Path.substr(0, Last));
}

}  // namespace

class FakeFileSystem::Input : public InputFile {
 public:
  Input(FakeFileSystem& Files, std::string Content) : Files_(&Files), Content_(std::move(Content)) {
    ++Files_->OpenFileCount_;
  }
  ~Input() override { Close(); }

  std::size_t Read(char* Buffer, std::size_t Size) override {
    std::size_t Taken = std::min(Size, Content_.size() - Position_);
    std::memcpy(Buffer, Content_.data() + Position_, Taken);
    Position_ += Taken;
    return Taken;
  }
  void Close() override {
    // The destructor calls Close as well, so the null check keeps the file from being counted off
    // twice.
    if (Files_ == nullptr) return;
    --Files_->OpenFileCount_;
    Files_ = nullptr;
  }

 private:
  FakeFileSystem* Files_;  // Null once closed.
  std::string Content_;
  std::size_t Position_ = 0;
};

class FakeFileSystem::Output : public OutputFile {
 public:
  Output(FakeFileSystem& Files, std::string Path) : Files_(&Files), Path_(std::move(Path)) {
    Buffer_.reserve(Files_->OutputBufferSize_);
    Files_->OpenOutputs_.insert(Path_);
    ++Files_->OpenFileCount_;
  }
  // Like a real file dropped unclosed: what was written is dropped, and the
  // output keeps what it held.
  ~Output() override { Discard(); }

  // With a capacity of 4 and an empty buffer, "ABCDEF" writes out "ABCD" and keeps "EF". A full
  // buffer is emptied at once, so there is room at each turn, and a write limit shows up in the
  // call that fills the buffer.
  void Write(std::string_view Bytes) override {
    std::size_t Capacity = Files_->OutputBufferSize_;
    while (!Bytes.empty()) {
      std::size_t Taken = std::min(Bytes.size(), Capacity - Buffer_.size());
      Buffer_.append(Bytes.substr(0, Taken));
      Bytes.remove_prefix(Taken);
      if (Buffer_.size() == Capacity) WriteOut();
    }
  }
  void Settle() override {
    if (Files_ != nullptr) WriteOut();
  }
  void TakeName() override {
    if (Files_ == nullptr) return;
    try {
      WriteOut();
    } catch (const Failure&) {
      // After a failed last write the output is released and the file map left alone, so the old
      // content stays and the path no longer counts as open.
      Discard();
      throw;
    }
    // Makes the file if it is new; until here a new output doesn't exist for Exists or Content.
    Files_->Files_[Path_].Content = std::move(Replacement_);
    Release();
  }
  void Discard() override {
    if (Files_ != nullptr) Release();
  }
  void Close() override { TakeName(); }

 private:
  void WriteOut() {
    // The buffer is emptied before the call that may raise, so refused bytes aren't tried again by
    // a later flush.
    std::string Pending = std::move(Buffer_);
    Buffer_.clear();
    Files_->WriteOut(Path_, Replacement_, Pending);
  }
  void Release() {
    // Erasing through find takes out one entry, not all that equal the path; OpenForWriting
    // doesn't stop two outputs on one path.
    Files_->OpenOutputs_.erase(Files_->OpenOutputs_.find(Path_));
    --Files_->OpenFileCount_;
    Files_ = nullptr;
  }

  FakeFileSystem* Files_;  // Null once closed.
  std::string Path_;
  std::string Buffer_;
  std::string Replacement_;  // what the output holds once it takes its name
};

FakeFileSystem::FakeFileSystem(std::size_t OutputBufferSize)
    : OutputBufferSize_(std::max<std::size_t>(OutputBufferSize, 1)) {}

FakeFileSystem::~FakeFileSystem() = default;

const DeviceDetails& FakeFileSystem::LastDeviceError() const { return DeviceError_; }

std::string FakeFileSystem::CheckedPath(std::string_view Name) {
  std::string Path = DosFullPath(Name).Text();
  // Logged before the checks, so refused attempts appear in Opened_ too; device names never get
  // this far.
  Opened_.push_back(Path);
  if (auto Failing = OpenFailures_.find(Path); Failing != OpenFailures_.end())
    Raise(Failing->second);
  std::string Parent = ParentOf(Path);
  if (Parent != Root && !Directories_.contains(Parent)) Raise(FailureCode::PathNotFound);
  return Path;
}

std::unique_ptr<InputFile> FakeFileSystem::OpenIfPresent(std::string_view Name) {
  if (DosDevice Device = DeviceNamed(Name); Device != DosDevice::None)
    return OpenDeviceForReading(Device);
  std::string Path = CheckedPath(Name);
  if (OpenOutputs_.contains(Path)) Raise(FailureCode::FileAlreadyOpen);
  if (Path == Root || Directories_.contains(Path)) Raise(FailureCode::PathFileAccessError);
  auto Found = Files_.find(Path);
  // Only a missing file gives null; a missing parent directory has already raised PathNotFound in
  // CheckedPath.
  if (Found == Files_.end()) return nullptr;
  return std::make_unique<Input>(*this, Found->second.Content);
}

std::unique_ptr<OutputFile> FakeFileSystem::OpenForWriting(std::string_view Name) {
  if (DosDevice Device = DeviceNamed(Name); Device != DosDevice::None)
    RefuseDeviceForWriting(Device);
  std::string Path = CheckedPath(Name);
  if (Path == Root || Directories_.contains(Path)) Raise(FailureCode::PathFileAccessError);
  if (auto Found = Files_.find(Path); Found != Files_.end() && Found->second.ReadOnly)
    Raise(FailureCode::PathFileAccessError);
  return std::make_unique<Output>(*this, std::move(Path));
}

void FakeFileSystem::WriteOut(const std::string& Path, std::string& Content,
                              std::string_view Bytes) {
  auto Limit = WriteLimits_.find(Path);
  if (Limit == WriteLimits_.end()) {
    Content.append(Bytes);
    return;
  }
  // The limit covers the whole replacement, not one call. With a limit of 10 and 8 bytes held, 5
  // more leave room for 2: those are kept, then the code is raised. Reaching the limit exactly
  // raises nothing. The comparison keeps the unsigned subtraction from wrapping.
  std::size_t Room =
      Limit->second.Bytes > Content.size() ? Limit->second.Bytes - Content.size() : 0;
  Content.append(Bytes.substr(0, Room));
  if (Bytes.size() > Room) Raise(Limit->second.Code);
}

void FakeFileSystem::AddFile(std::string_view Name, std::string_view Content) {
  std::string Path = DosFullPath(Name).Text();
  AddDirectory(ParentOf(Path));
  Files_[Path].Content = Content;
}

void FakeFileSystem::AddDirectory(std::string_view Name) {
  // Adds the missing ancestors too: "C:\A\B" puts in itself and "C:\A", so CheckedPath finds each
  // parent. The root is never stored, hence the separate tests for it.
  for (std::string Path = DosFullPath(Name).Text(); Path != Root; Path = ParentOf(Path))
    Directories_.insert(Path);
}

void FakeFileSystem::SetReadOnly(std::string_view Name) {
  // A name not added before becomes an empty read-only file.
  Files_[DosFullPath(Name).Text()].ReadOnly = true;
}

void FakeFileSystem::FailOpen(std::string_view Name, FailureCode Code) {
  OpenFailures_.insert_or_assign(DosFullPath(Name).Text(), Code);
}

void FakeFileSystem::FailWritesAfter(std::string_view Name, std::size_t Bytes, FailureCode Code) {
  WriteLimits_.insert_or_assign(DosFullPath(Name).Text(), WriteLimit{Bytes, Code});
}

void FakeFileSystem::SetDeviceError(DeviceDetails Details) { DeviceError_ = std::move(Details); }

std::string FakeFileSystem::Content(std::string_view Name) const {
  auto Found = Files_.find(DosFullPath(Name).Text());
  // A missing file and an empty one both give an empty string; Exists tells them apart.
  return Found == Files_.end() ? std::string() : Found->second.Content;
}

bool FakeFileSystem::Exists(std::string_view Name) const {
  return Files_.contains(DosFullPath(Name).Text());
}

}  // namespace quarnel
