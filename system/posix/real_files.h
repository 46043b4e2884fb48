#ifndef QUARNEL_SYSTEM_POSIX_REAL_FILES_H
#define QUARNEL_SYSTEM_POSIX_REAL_FILES_H

// The open files of the POSIX file view: a host file being read, an output
// being written whole, and what they share with the file system that opened
// them.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "system/dos/dos_file_state.h"
#include "system/dos/file_host.h"
#include "system/dos/file_write_buffer.h"
#include "system/file_system.h"
#include "system/posix/area_lock.h"
#include "system/posix/output_replacement.h"

namespace quarnel {

// A host file open for reading. Read waits for data like a blocking read,
// until Ctrl-C or a stop request comes (the shared Interrupts), which it
// throws as BreakRequested.
class RealInputFile : public InputFile {
 public:
  // Fd: the open descriptor, owned from here on; File: what it opened.
  // SkipsHoles: a regular file whose holes are given as one NUL each.
  RealInputFile(int Fd, std::shared_ptr<DosFileState> State, const HostIdentity& File,
                bool SkipsHoles = false);
  ~RealInputFile() override { Close(); }

  std::size_t Read(char* Buffer, std::size_t Size) override;
  void Close() override;

 private:
  enum class HolesSkipped { Never, Later, Here };

  // Moves past a hole that starts here (up to the end of the file); false
  // where no hole starts, or the file system cannot tell.
  bool SkippedHole();

  int Fd_;
  std::shared_ptr<DosFileState> State_;
  HostIdentity File_;
  HolesSkipped MayBeAtHole_;
};

// An output, written to its replacement (system/posix/output_replacement.h)
// through a buffer, under the area's lock, and given its name whole when it
// is closed.
class RealOutputFile : public OutputFile {
 public:
  // Holds the area's Lock from here on. Folder: the output's directory,
  // closed with the file unless it is the root's descriptor, Root.
  RealOutputFile(std::shared_ptr<DosFileState> State, std::shared_ptr<AreaLock> Lock,
                 std::string DosPath, int Folder, int Root);
  // Dropping an unclosed file drops what was written.
  ~RealOutputFile() override { Discard(); }

  OutputReplacement& Replacement() { return Replacement_; }

  void Write(std::string_view Bytes) override {
    Buffer_.Add(Bytes, [this] { WriteOut(); });
  }
  void Settle() override;
  void TakeName() override;
  void Discard() override;
  void Close() override { TakeName(); }

 private:
  // Whatever cannot be written is dropped, so it cannot fail a second time.
  void WriteOut();
  void Release();

  std::shared_ptr<DosFileState> State_;
  std::shared_ptr<AreaLock> Lock_;
  std::string DosPath_;
  int Folder_;
  int Root_;
  bool Open_ = true;
  OutputReplacement Replacement_;
  FileWriteBuffer Buffer_;
};

}  // namespace quarnel

#endif
