#include "system/posix/directory_index_read.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "system/posix/retried_call.h"

namespace quarnel {

// The index takes d_type as its types unchanged.
static_assert(HostRegularFile == DT_REG);

std::optional<DirectoryIndex> ReadDirectoryIndex(
    int DirectoryFd, const std::function<void(const ListedName&)>& AlsoTo) {
  // fdopendir takes over its descriptor, so it gets a copy of its own.
  int ListingFd = Retried(
      [DirectoryFd] { return openat(DirectoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (ListingFd < 0) return std::nullopt;
  // fdopendir asks fcntl and fstat, either of which a signal may interrupt.
  DIR* Directory = nullptr;
  do {
    Directory = fdopendir(ListingFd);
  } while (Directory == nullptr && errno == EINTR);
  if (Directory == nullptr) {
    int Error = errno;
    close(ListingFd);
    errno = Error;
    return std::nullopt;
  }
  DirectoryIndex::Builder Building;
  while (true) {
    errno = 0;
    const dirent* Next = readdir(Directory);
    if (Next == nullptr && errno == EINTR) continue;  // the same place is read again
    if (Next == nullptr) break;
    const ListedName Listed{Next->d_name, Next->d_type};
    if (Building.Take(Listed) && AlsoTo) AlsoTo(Listed);
  }
  int Error = errno;
  closedir(Directory);
  if (Error != 0) {
    errno = Error;
    return std::nullopt;
  }
  return Building.Finish();
}

}  // namespace quarnel
