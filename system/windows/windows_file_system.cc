/*
 * Joins the shared DOS view to a Windows host that the view alone owns.
 */
#include "system/windows/windows_file_system.h"

#include <memory>

#include "system/windows/windows_file_host.h"

namespace quarnel {

WindowsFileSystem::WindowsFileSystem(const std::string& HostRoot, Interrupts& Breaks)
    : DosFileView(std::make_unique<WindowsFileHost>(HostRoot), Breaks) {}

}  // namespace quarnel
