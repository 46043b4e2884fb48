#include "system/dos/directory_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

// Reading a listing through a POSIX directory descriptor; the index itself
// knows no host.
namespace quarnel {

static_assert(HostRegularFile == DT_REG);

std::optional<DirectoryIndex> DirectoryIndex::Read(
    int DirectoryFd, const std::function<void(const ListedName&)>& AlsoTo) {
  // fdopendir takes over its descriptor, so it gets a copy of its own.
  int ListingFd = openat(DirectoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (ListingFd < 0) return std::nullopt;
  DIR* Directory = fdopendir(ListingFd);
  if (Directory == nullptr) {
    int Error = errno;
    close(ListingFd);
    errno = Error;
    return std::nullopt;
  }
  std::vector<Entry> Listed;
  while (true) {
    errno = 0;
    const dirent* Next = readdir(Directory);
    if (Next == nullptr) break;
    if (std::optional<Entry> Made = MakeEntry(Next->d_name, Next->d_type)) Listed.push_back(*Made);
    if (AlsoTo) AlsoTo(ListedName{Next->d_name, Next->d_type});
  }
  int Error = errno;
  closedir(Directory);
  if (Error != 0) {
    errno = Error;
    return std::nullopt;
  }
  DirectoryIndex Index;
  Index.Place(std::move(Listed));
  return Index;
}

}  // namespace quarnel
