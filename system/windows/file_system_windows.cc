/*
 * Builds the Windows host for HostRoot and hands its ownership to the DosFileView base.
 */
#include "system/windows/file_system_windows.h"

#include <memory>

#include "system/windows/file_host_windows.h"

namespace quarnel {

WindowsFileSystem::WindowsFileSystem(const std::string& HostRoot, Interrupts& Breaks)
    : DosFileView(std::make_unique<WindowsFileHost>(HostRoot), Breaks) {}

}  // namespace quarnel
