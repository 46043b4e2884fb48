#ifndef QUARNEL_TESTING_FAKE_FILE_SYSTEM_H
#define QUARNEL_TESTING_FAKE_FILE_SYSTEM_H

// A fake file system, for tests of everything that opens files.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "system/failure.h"
#include "system/file_system.h"

namespace quarnel {

// Files in memory for tests, keyed by full DOS path. Names go through the
// same name form and device rules as on the real disk, and opening for
// reading a file that is open for writing raises 55 likewise. Every name a
// helper takes is a DOS name ("files.bbs" and "C:\FILES.BBS" are one file).
// Outputs are replaced whole: written apart, they take their name at
// TakeName or Close. Files must be closed or dropped before the file system.
class FakeFileSystem : public FileSystem {
 public:
  // OutputBufferSize: what an output file holds before it writes out.
  explicit FakeFileSystem(std::size_t OutputBufferSize = 512);
  ~FakeFileSystem() override;

  std::unique_ptr<InputFile> OpenIfPresent(std::string_view Name) override;
  std::unique_ptr<OutputFile> OpenForWriting(std::string_view Name) override;
  const DeviceDetails& LastDeviceError() const override;

  // Adds (or replaces) a file, and the directories above it.
  void AddFile(std::string_view Name, std::string_view Content);
  // Adds a directory, and the directories above it.
  void AddDirectory(std::string_view Name);
  // The file refuses opening for writing with 75 and keeps its content; an
  // absent file is added empty.
  void SetReadOnly(std::string_view Name);
  // Every later opening of Name, for reading or writing, raises Code, before
  // it looks for the file (so it also holds for a name not yet present).
  void FailOpen(std::string_view Name, FailureCode Code);
  // A write-out to Name raises Code when the file would grow past Bytes; the
  // bytes up to Bytes still reach the file, the rest is dropped.
  void FailWritesAfter(std::string_view Name, std::size_t Bytes, FailureCode Code);
  // The details that LastDeviceError gives from now on.
  void SetDeviceError(DeviceDetails Details);

  // What the file holds; empty when there is none. An output holds what it
  // held before until it takes its name, as where the real disk replaces it.
  std::string Content(std::string_view Name) const;
  bool Exists(std::string_view Name) const;
  // The full paths of every opening asked for, in order, failed ones too
  // (not those of devices or of names that break the name form).
  const std::vector<std::string>& Opened() const { return Opened_; }
  // Files opened and neither closed nor dropped yet.
  int OpenFileCount() const { return OpenFileCount_; }

 private:
  struct File {
    std::string Content;
    bool ReadOnly = false;
  };
  struct WriteLimit {
    std::size_t Bytes;
    FailureCode Code;
  };
  class Input;
  class Output;

  // The full path of Name after the checks that every opening makes.
  std::string CheckedPath(std::string_view Name);
  // Writes Bytes to Content, the new content of the file at Path, raising
  // when a write limit is hit.
  void WriteOut(const std::string& Path, std::string& Content, std::string_view Bytes);

  std::size_t OutputBufferSize_;
  std::map<std::string, File, std::less<>> Files_;
  std::set<std::string, std::less<>> Directories_;
  std::map<std::string, FailureCode, std::less<>> OpenFailures_;
  std::map<std::string, WriteLimit, std::less<>> WriteLimits_;
  std::multiset<std::string, std::less<>> OpenOutputs_;
  DeviceDetails DeviceError_;
  std::vector<std::string> Opened_;
  int OpenFileCount_ = 0;
};

}  // namespace quarnel

#endif
