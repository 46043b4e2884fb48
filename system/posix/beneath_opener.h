#ifndef QUARNEL_SYSTEM_POSIX_BENEATH_OPENER_H
#define QUARNEL_SYSTEM_POSIX_BENEATH_OPENER_H

// The POSIX opener that keeps every path beneath the file area.

#include <sys/types.h>

namespace quarnel {

// Opens host paths beneath one directory, held open as a descriptor, so that
// neither the path nor a symbolic link met on the way leads outside it: the
// file area is filled by uploaders, and the program may run as root. Each
// path is resolved in the call that opens it, so a link swapped in between
// gains nothing.
//
// A link that stays beneath the directory is followed; one that leads above
// it, an absolute one and a magic link (/proc/.../fd/N) are refused. The
// kernel does this itself where it has openat2 (Linux 5.6 and later);
// elsewhere the path is walked one component at a time from the
// directory's descriptor with O_NOFOLLOW, and links are followed by hand.
// Either way a name in the directory itself that is no link, the common
// case, takes one openat with O_NOFOLLOW.
class BeneathOpener {
 public:
  enum class Method {
    Kernel,  // openat2 with RESOLVE_BENEATH, or the walk where the kernel lacks it
    Walk,    // always the walk
  };

  // Root: the directory's descriptor (O_PATH will do), owned by the caller.
  BeneathOpener(int Root, Method Wanted);

  // Opens Path, relative and '/'-separated, with the flags and mode of
  // openat(2); O_NOFOLLOW refuses a link in the last component. The
  // descriptor, or -1 with errno: EXDEV for a path or link that leads
  // outside or is absolute, ELOOP for a magic link or too many links.
  int Open(const char* Path, int Flags, mode_t Mode = 0) const;
  // Open for a path known to be one name of an entry of the directory
  // itself: not empty, no '/', neither "." nor "..". It spares the check of
  // the path that Open makes first.
  int OpenOwnName(const char* Name, int Flags, mode_t Mode = 0) const;

  // The method in use: Walk where the kernel has no openat2.
  Method InUse() const { return InUse_; }

 private:
  // Open for a path that the one openat of an own name cannot settle.
  int OpenResolved(const char* Path, int Flags, mode_t Mode) const;
  int OpenByKernel(const char* Path, int Flags, mode_t Mode) const;
  int OpenByWalk(const char* Path, int Flags, mode_t Mode) const;

  int Root_;
  Method InUse_;
};

}  // namespace quarnel

#endif
