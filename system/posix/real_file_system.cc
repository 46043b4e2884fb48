#include "system/posix/real_file_system.h"

#include <memory>

#include "system/posix/posix_refusals.h"

namespace quarnel {
namespace {

HostRefusal PosixRefusalOf(HostError Error, HostStep Step) {
  return RefusalOf(static_cast<int>(Error), Step);
}

}  // namespace

RealFileSystem::RealFileSystem(const std::string& HostRoot, Interrupts& Breaks,
                               BeneathOpener::Method Resolution)
    : RealFileSystem(new PosixFileHost(HostRoot, Resolution), Breaks) {}

// The view owns Host from the start; Host_ is the view's own.
RealFileSystem::RealFileSystem(PosixFileHost* Host, Interrupts& Breaks)
    : DosFileView(std::unique_ptr<FileHost>(Host), Breaks, PosixRefusalOf), Host_(*Host) {}

}  // namespace quarnel
