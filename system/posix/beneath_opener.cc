#include "system/posix/beneath_opener.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {
namespace {

constexpr int MostLinks = 40;  // as many as the kernel follows in one path
constexpr long ProcFileSystem = 0x9fa0;
constexpr int KernelRetries = 8;

// The directories a walk has entered, closed when it ends; the root is not
// among them, so ".." never leads above it.
class WalkedDirectories {
 public:
  explicit WalkedDirectories(int Root) : Root_(Root) {}
  ~WalkedDirectories() {
    const int Saved = errno;
    for (int Fd : Held_) close(Fd);
    errno = Saved;
  }
  WalkedDirectories(const WalkedDirectories&) = delete;
  WalkedDirectories& operator=(const WalkedDirectories&) = delete;

  int Current() const { return Held_.empty() ? Root_ : Held_.back(); }
  void Enter(int Fd) { Held_.push_back(Fd); }
  // "..": false at the root.
  bool Leave() {
    if (Held_.empty()) return false;
    close(Held_.back());
    Held_.pop_back();
    return true;
  }

 private:
  int Root_;
  std::vector<int> Held_;
};

int OpenRetrying(int Directory, const char* Name, int Flags, mode_t Mode) {
  int Fd;
  do {
    Fd = openat(Directory, Name, Flags, Mode);
  } while (Fd < 0 && errno == EINTR);
  return Fd;
}

// The target of the link Name in Directory; false, with errno, when Name is
// no link.
bool ReadLink(int Directory, const std::string& Name, std::string& Target) {
  char Buffer[PATH_MAX];
  const ssize_t Size = readlinkat(Directory, Name.c_str(), Buffer, sizeof Buffer);
  if (Size < 0) return false;
  if (static_cast<std::size_t>(Size) == sizeof Buffer) {
    errno = ENAMETOOLONG;
    return false;
  }
  Target.assign(Buffer, static_cast<std::size_t>(Size));
  return true;
}

// Links in /proc may be magic ones, which lead anywhere whatever they read.
bool OnProc(int Directory) {
  struct statfs Status;
  return fstatfs(Directory, &Status) == 0 && Status.f_type == ProcFileSystem;
}

// One component, naming an entry of the directory it is opened in.
bool IsOwnName(const char* Path) {
  const std::string_view Name(Path);
  return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string_view::npos;
}

int Refuse(int Error) {
  errno = Error;
  return -1;
}

}  // namespace

BeneathOpener::BeneathOpener(int Root, Method Wanted) : Root_(Root), InUse_(Wanted) {
  if (Wanted != Method::Kernel || Root < 0) return;
  // An old kernel lacks the call, and a sandbox may refuse it by number.
  const int Fd = OpenByKernel(".", O_PATH | O_CLOEXEC, 0);
  if (Fd >= 0) {
    close(Fd);
  } else if (errno == ENOSYS || errno == EPERM || errno == EINVAL || errno == E2BIG) {
    InUse_ = Method::Walk;
  }
}

int BeneathOpener::Open(const char* Path, int Flags, mode_t Mode) const {
  return IsOwnName(Path) ? OpenOwnName(Path, Flags, Mode) : OpenResolved(Path, Flags, Mode);
}

int BeneathOpener::OpenOwnName(const char* Name, int Flags, mode_t Mode) const {
  // A name of the root itself that is no link cannot lead elsewhere: one
  // openat without following does, the common case and the cheapest call.
  const int Fd = OpenRetrying(Root_, Name, Flags | O_NOFOLLOW, Mode);
  const bool MaybeLink = Fd < 0 && (errno == ELOOP || (errno == ENOTDIR && (Flags & O_DIRECTORY)));
  if (!MaybeLink || (Flags & O_NOFOLLOW) != 0) return Fd;
  return OpenResolved(Name, Flags, Mode);
}

int BeneathOpener::OpenResolved(const char* Path, int Flags, mode_t Mode) const {
  return InUse_ == Method::Kernel ? OpenByKernel(Path, Flags, Mode) : OpenByWalk(Path, Flags, Mode);
}

int BeneathOpener::OpenByKernel(const char* Path, int Flags, mode_t Mode) const {
  open_how How{};
  How.flags = static_cast<unsigned>(Flags);
  How.mode = (Flags & (O_CREAT | O_TMPFILE)) != 0 ? Mode : 0;
  How.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  long Fd;
  int Tries = 0;
  do {  // EAGAIN: a rename raced with a "..", which the kernel will not judge
    Fd = syscall(SYS_openat2, Root_, Path, &How, sizeof How);
  } while (Fd < 0 && (errno == EINTR || (errno == EAGAIN && ++Tries < KernelRetries)));
  return static_cast<int>(Fd);
}

// One component at a time from the root, none of them followed by the
// kernel: a directory is entered by its descriptor, and a link is read and
// its target walked in its place, from the directory that holds it.
int BeneathOpener::OpenByWalk(const char* Path, int Flags, mode_t Mode) const {
  WalkedDirectories Walked(Root_);
  std::string Rest(Path);
  if (!Rest.empty() && Rest.front() == '/') return Refuse(EXDEV);
  int Links = 0;
  while (true) {
    const std::size_t Start = Rest.find_first_not_of('/');
    if (Start == std::string::npos)  // the path ends at the directory reached
      return OpenRetrying(Walked.Current(), ".", Flags, Mode);
    const std::size_t End = Rest.find('/', Start);
    const std::string Name = Rest.substr(Start, End - Start);
    const bool Last =
        End == std::string::npos || Rest.find_first_not_of('/', End) == std::string::npos;
    std::string After = Last ? std::string() : Rest.substr(End);
    if (Name == ".") {
      Rest = std::move(After);
      continue;
    }
    if (Name == "..") {
      if (!Walked.Leave()) return Refuse(EXDEV);
      Rest = std::move(After);
      continue;
    }
    // A last part followed by a slash must be a directory, as the kernel
    // holds it.
    const int LastFlags = Flags | O_NOFOLLOW | (End != std::string::npos ? O_DIRECTORY : 0);
    const int Fd = Last ? OpenRetrying(Walked.Current(), Name.c_str(), LastFlags, Mode)
                        : OpenRetrying(Walked.Current(), Name.c_str(),
                                       O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (Fd >= 0 && Last) return Fd;
    if (Fd >= 0) {
      Walked.Enter(Fd);
      Rest = std::move(After);
      continue;
    }
    // O_NOFOLLOW makes a link ELOOP, or ENOTDIR where a directory is asked for.
    const int Error = errno;
    std::string Target;
    if ((Error != ELOOP && Error != ENOTDIR) || (Last && (Flags & O_NOFOLLOW) != 0) ||
        !ReadLink(Walked.Current(), Name, Target))
      return Refuse(Error);
    if (++Links > MostLinks || OnProc(Walked.Current())) return Refuse(ELOOP);
    if (Target.empty()) return Refuse(ENOENT);
    if (Target.front() == '/') return Refuse(EXDEV);
    Rest = Target + After;
  }
}

}  // namespace quarnel
