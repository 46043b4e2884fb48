#include "system/posix/real_files.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "system/failure.h"
#include "system/posix/write_all.h"

namespace quarnel {

namespace {

[[noreturn]] void Refuse(int Error, HostStep Step, DosFileState& State) {
  State.Refuse(static_cast<HostError>(Error), Step);
}

}  // namespace

RealInputFile::RealInputFile(int Fd, std::shared_ptr<DosFileState> State, const HostIdentity& File,
                             bool SkipsHoles)
    : Fd_(Fd),
      State_(std::move(State)),
      File_(File),
      MayBeAtHole_(SkipsHoles ? HolesSkipped::Here : HolesSkipped::Never) {
  State_->Open.AddInput(File_);
}

std::size_t RealInputFile::Read(char* Buffer, std::size_t Size) {
  if (MayBeAtHole_ == HolesSkipped::Here && Size > 0 && SkippedHole()) {
    Buffer[0] = '\0';  // the reader drops NULs however many there are
    return 1;
  }
  while (true) {
    ssize_t Got = read(Fd_, Buffer, Size);
    if (Got > 0 && MayBeAtHole_ != HolesSkipped::Never)
      MayBeAtHole_ = Buffer[Got - 1] == '\0' ? HolesSkipped::Here : HolesSkipped::Later;
    if (Got >= 0) return static_cast<std::size_t>(Got);
    // Interrupted, or waited: Ctrl-C and the stop requests end the
    // reading, as they end the run before every step.
    if (errno == EINTR) {
      State_->Breaks.ThrowIfRequested();
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Opened without blocking: wait here for what a blocking read would
      // (a FIFO whose writer is slow), but, as the program looks for
      // Ctrl-C and the stop signals before every step, let them end the
      // wait; the timeout catches one that came just before poll.
      pollfd Waiting{Fd_, POLLIN, 0};
      poll(&Waiting, 1, 200);
      State_->Breaks.ThrowIfRequested();
      continue;
    }
    Refuse(errno, HostStep::Reading, *State_);
  }
}

void RealInputFile::Close() {
  if (Fd_ < 0) return;
  close(Fd_);
  Fd_ = -1;
  State_->Open.RemoveInput(File_);
}

bool RealInputFile::SkippedHole() {
  MayBeAtHole_ = HolesSkipped::Later;
  const off_t Here = lseek(Fd_, 0, SEEK_CUR);
  if (Here < 0) return false;
  off_t Data = lseek(Fd_, Here, SEEK_DATA);
  if (Data < 0 && errno == ENXIO) Data = lseek(Fd_, 0, SEEK_END);
  if (Data > Here) return true;
  lseek(Fd_, Here, SEEK_SET);
  return false;
}

RealOutputFile::RealOutputFile(std::shared_ptr<DosFileState> State, std::shared_ptr<AreaLock> Lock,
                               std::string DosPath, int Folder, int Root)
    : State_(std::move(State)),
      Lock_(std::move(Lock)),
      DosPath_(std::move(DosPath)),
      Folder_(Folder),
      Root_(Root) {
  Lock_->Take(Root_, State_->Breaks);
  State_->Open.AddOutput(DosPath_);
}

void RealOutputFile::Settle() {
  if (!Open_) return;
  WriteOut();
  if (const int Error = Replacement_.Settle(); Error != 0)
    Refuse(Error, HostStep::WritingOut, *State_);
}

void RealOutputFile::TakeName() {
  if (!Open_) return;
  try {
    Settle();
  } catch (const Failure&) {
    Discard();
    throw;
  }
  const int Error = Replacement_.TakeName();
  Release();
  if (Error != 0) Refuse(Error, HostStep::WritingOut, *State_);
}

void RealOutputFile::Discard() {
  if (!Open_) return;
  Replacement_.Discard();
  Release();
}

// A write that waits is given up once a stop has been asked for: the
// program ends, and nothing more is written.
void RealOutputFile::WriteOut() {
  const std::string_view Held = Buffer_.Held();
  Buffer_.Empty();
  const WriteOutcome Outcome = WriteAll(Replacement_.Descriptor(), Held);
  Replacement_.Wrote(Held.size() - Outcome.Unwritten);
  if (Outcome.Unwritten == 0 || Outcome.Stopped) return;
  Refuse(Outcome.Error == 0 ? ENOSPC : Outcome.Error, HostStep::WritingOut, *State_);
}

void RealOutputFile::Release() {
  Open_ = false;
  if (Folder_ >= 0 && Folder_ != Root_) close(Folder_);
  Folder_ = -1;
  State_->Open.RemoveOutput(DosPath_);
  Lock_->Release();
}

}  // namespace quarnel
