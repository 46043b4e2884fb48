#ifndef QUARNEL_SYSTEM_DOS_DOS_INPUT_FILE_H
#define QUARNEL_SYSTEM_DOS_DOS_INPUT_FILE_H

// A file of the DOS file view open for reading, the same on every platform:
// it stands in the register of open files from its opening to its closing,
// and reads through its platform's host reader.

#include <cstddef>
#include <memory>
#include <utility>

#include "system/dos/dos_file_state.h"
#include "system/dos/file_host.h"
#include "system/file_system.h"

namespace quarnel {

// HostReader reads one open host file:
//   std::size_t Read(char* Buffer, std::size_t Size, DosFileState& State);
//     as InputFile::Read, raising through State;
//   bool IsOpen() const;
//   void Close();  // closes the host file; never raises.
template <typename HostReader>
class DosInputFile final : public InputFile {
 public:
  // File: the identity of what the reader, made of Made, reads.
  template <typename... Arguments>
  DosInputFile(std::shared_ptr<DosFileState> State, const HostIdentity& File, Arguments&&... Made)
      : Reader_(std::forward<Arguments>(Made)...), State_(std::move(State)), File_(File) {
    State_->Open.AddInput(File_);
  }
  ~DosInputFile() override { Close(); }
  DosInputFile(const DosInputFile&) = delete;
  DosInputFile& operator=(const DosInputFile&) = delete;

  std::size_t Read(char* Buffer, std::size_t Size) override {
    return Reader_.Read(Buffer, Size, *State_);
  }

  void Close() override {
    if (!Reader_.IsOpen()) return;
    Reader_.Close();
    State_->Open.RemoveInput(File_);
  }

 private:
  HostReader Reader_;
  std::shared_ptr<DosFileState> State_;
  HostIdentity File_;
};

}  // namespace quarnel

#endif
