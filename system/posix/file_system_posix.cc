#include "system/posix/file_system_posix.h"

#include <memory>

namespace quarnel {

RealFileSystem::RealFileSystem(const std::string& HostRoot, Interrupts& Breaks,
                               BeneathOpener::Method Resolution)
    : RealFileSystem(new PosixFileHost(HostRoot, Resolution), Breaks) {}

// The view owns Host from the start; Host_ is the view's own.
RealFileSystem::RealFileSystem(PosixFileHost* Host, Interrupts& Breaks)
    : DosFileView(std::unique_ptr<FileHost>(Host), Breaks), Host_(*Host) {}

}  // namespace quarnel
