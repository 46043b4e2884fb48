#include "system/posix/host_files_posix.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "system/dos/host_refusal.h"
#include "system/posix/write_all.h"

namespace quarnel {
namespace {

[[noreturn]] void Refuse(int Error, HostStep Step, DosFileState& State) {
  State.Refuse(static_cast<HostError>(Error), Step);
}

}  // namespace

PosixHostReader::PosixHostReader(int Fd, bool SkipsHoles)
    : Fd_(Fd), MayBeAtHole_(SkipsHoles ? HolesSkipped::Here : HolesSkipped::Never) {}

std::size_t PosixHostReader::Read(char* Buffer, std::size_t Size, DosFileState& State) {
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
      State.Breaks.ThrowIfRequested();
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Opened without blocking: wait here for what a blocking read would
      // (a FIFO whose writer is slow), but, as the program looks for
      // Ctrl-C and the stop signals before every step, let them end the
      // wait; the timeout catches one that came just before poll.
      pollfd Waiting{Fd_, POLLIN, 0};
      poll(&Waiting, 1, 200);
      State.Breaks.ThrowIfRequested();
      continue;
    }
    Refuse(errno, HostStep::Reading, State);
  }
}

void PosixHostReader::Close() {
  close(Fd_);
  Fd_ = -1;
}

bool PosixHostReader::SkippedHole() {
  MayBeAtHole_ = HolesSkipped::Later;
  const off_t Here = lseek(Fd_, 0, SEEK_CUR);
  if (Here < 0) return false;
  off_t Data = lseek(Fd_, Here, SEEK_DATA);
  if (Data < 0 && errno == ENXIO) Data = lseek(Fd_, 0, SEEK_END);
  if (Data > Here) return true;
  lseek(Fd_, Here, SEEK_SET);
  return false;
}

PosixHostOutput::PosixHostOutput(std::shared_ptr<AreaLock> Lock, Interrupts& Breaks, int Folder,
                                 int Root)
    : Lock_(std::move(Lock)), Folder_(Folder), Root_(Root) {
  LockError_ = Lock_->Take(Root_, Breaks);
}

void PosixHostOutput::WriteAll(std::string_view Bytes, DosFileState& State) {
  const WriteOutcome Outcome = quarnel::WriteAll(Replacement_.Descriptor(), Bytes);
  Replacement_.Wrote(Bytes.size() - Outcome.Unwritten);
  if (Outcome.Unwritten == 0 || Outcome.Stopped) return;
  Refuse(Outcome.Error == 0 ? ENOSPC : Outcome.Error, HostStep::WritingOut, State);
}

void PosixHostOutput::Close() {
  if (Folder_ >= 0 && Folder_ != Root_) close(Folder_);
  Folder_ = -1;
}

}  // namespace quarnel
