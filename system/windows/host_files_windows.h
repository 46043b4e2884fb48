#ifndef QUARNEL_SYSTEM_WINDOWS_HOST_FILES_WINDOWS_H
#define QUARNEL_SYSTEM_WINDOWS_HOST_FILES_WINDOWS_H

// The Windows host's part of the DOS view's open files: a handle being
// read, and an output being replaced whole under the area's lock.

#include <cstddef>
#include <memory>
#include <string_view>

#include "system/dos/dos_file_state.h"
#include "system/dos/dos_input_file.h"
#include "system/dos/dos_output_file.h"
#include "system/windows/area_lock_windows.h"
#include "system/windows/output_replacement_windows.h"

namespace quarnel {

// A host file open for reading (the HostReader of system/dos/dos_input_file.h).
class WindowsHostReader {
 public:
  // Handle: the open handle, owned from here on.
  explicit WindowsHostReader(void* Handle) : Handle_(Handle) {}
  WindowsHostReader(const WindowsHostReader&) = delete;
  WindowsHostReader& operator=(const WindowsHostReader&) = delete;

  std::size_t Read(char* Buffer, std::size_t Size, DosFileState& State);
  bool IsOpen() const { return Handle_ != nullptr; }
  void Close();

 private:
  void* Handle_;
};

// An output, written through its replacement
// (system/windows/output_replacement_windows.h) under the area's lock,
// which it holds already (the HostOutput of system/dos/dos_output_file.h).
class WindowsHostOutput {
 public:
  WindowsHostOutput(std::unique_ptr<WindowsOutputReplacement> Replacement,
                    std::shared_ptr<WindowsAreaLock> Lock)
      : Replacement_(std::move(Replacement)), Lock_(std::move(Lock)) {}
  WindowsHostOutput(const WindowsHostOutput&) = delete;
  WindowsHostOutput& operator=(const WindowsHostOutput&) = delete;

  void WriteAll(std::string_view Bytes, DosFileState& State);
  HostError Settle() const { return Replacement_->Settle(); }
  HostError TakeNameKeepingOld() { return Replacement_->TakeNameKeepingOld(); }
  void RestoreOld() { Replacement_->RestoreOld(); }
  HostError ConfirmName() { return Replacement_->ConfirmName(); }
  void Discard() { Replacement_->Discard(); }
  void Close() { Replacement_.reset(); }
  void ReleaseLock() { Lock_->Release(); }

 private:
  std::unique_ptr<WindowsOutputReplacement> Replacement_;
  std::shared_ptr<WindowsAreaLock> Lock_;
};

using WindowsInputFile = DosInputFile<WindowsHostReader>;
using WindowsOutputFile = DosOutputFile<WindowsHostOutput>;

}  // namespace quarnel

#endif
