#ifndef QUARNEL_SYSTEM_POSIX_HOST_FILES_POSIX_H
#define QUARNEL_SYSTEM_POSIX_HOST_FILES_POSIX_H

// The POSIX host's part of the DOS view's open files: a descriptor being
// read, and an output being replaced whole under the area's lock.

#include <cstddef>
#include <memory>
#include <string_view>

#include "system/dos/dos_file_state.h"
#include "system/dos/dos_input_file.h"
#include "system/dos/dos_output_file.h"
#include "system/interrupts.h"
#include "system/posix/area_lock_posix.h"
#include "system/posix/output_replacement_posix.h"

namespace quarnel {

// A host file open for reading (the HostReader of system/dos/dos_input_file.h).
// Read waits for data like a blocking read, until Ctrl-C or a stop request
// comes (the shared Interrupts), which it throws as BreakRequested.
class PosixHostReader {
 public:
  // Fd: the open descriptor, owned from here on. SkipsHoles: a regular
  // file whose holes are given as one NUL each.
  PosixHostReader(int Fd, bool SkipsHoles);
  PosixHostReader(const PosixHostReader&) = delete;
  PosixHostReader& operator=(const PosixHostReader&) = delete;

  std::size_t Read(char* Buffer, std::size_t Size, DosFileState& State);
  bool IsOpen() const { return Fd_ >= 0; }
  void Close();

 private:
  enum class HolesSkipped { Never, Later, Here };

  // Moves past a hole that starts here (up to the end of the file); false
  // where no hole starts, or the file system cannot tell.
  bool SkippedHole();

  int Fd_;
  HolesSkipped MayBeAtHole_;
};

// An output, written to its replacement (system/posix/output_replacement_posix.h)
// under the area's lock (the HostOutput of system/dos/dos_output_file.h).
class PosixHostOutput {
 public:
  // Takes Lock on Root, asking Breaks while it waits. Folder: the output's
  // directory, closed with the output unless it is Root.
  PosixHostOutput(std::shared_ptr<AreaLock> Lock, Interrupts& Breaks, int Folder, int Root);
  PosixHostOutput(const PosixHostOutput&) = delete;
  PosixHostOutput& operator=(const PosixHostOutput&) = delete;

  OutputReplacement& Replacement() { return Replacement_; }
  // The errno that refused the lock, else 0.
  HostError LockError() const { return static_cast<HostError>(LockError_); }

  // A write that waits is given up once a stop has been asked for: the
  // program ends, and nothing more is written.
  void WriteAll(std::string_view Bytes, DosFileState& State);
  HostError Settle() { return static_cast<HostError>(Replacement_.Settle()); }
  HostError TakeNameKeepingOld() {
    return static_cast<HostError>(Replacement_.TakeNameKeepingOld());
  }
  void RestoreOld() { Replacement_.RestoreOld(); }
  HostError ConfirmName() { return static_cast<HostError>(Replacement_.ConfirmName()); }
  void Discard() { Replacement_.Discard(); }
  void Close();
  void ReleaseLock() {
    if (LockError_ == 0) Lock_->Release();
  }

 private:
  std::shared_ptr<AreaLock> Lock_;
  int Folder_;
  int Root_;
  int LockError_ = 0;
  OutputReplacement Replacement_;
};

using PosixInputFile = DosInputFile<PosixHostReader>;
using PosixOutputFile = DosOutputFile<PosixHostOutput>;

}  // namespace quarnel

#endif
