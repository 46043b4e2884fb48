#ifndef QUARNEL_SYSTEM_POSIX_DIRECTORY_INDEX_READ_H
#define QUARNEL_SYSTEM_POSIX_DIRECTORY_INDEX_READ_H

// The reading of a directory index through a POSIX directory descriptor.

#include <functional>
#include <optional>

#include "system/dos/directory_index.h"

namespace quarnel {

// Reads the listing of the directory open as DirectoryFd (the descriptor
// stays open and unmoved) into an index, its types d_type's, passing each
// entry but a regular file without an upper-case letter to AlsoTo too when
// it is given. Returns nothing, with errno set, when the directory cannot be
// listed.
std::optional<DirectoryIndex> ReadDirectoryIndex(
    int DirectoryFd, const std::function<void(const ListedName&)>& AlsoTo = {});

}  // namespace quarnel

#endif
