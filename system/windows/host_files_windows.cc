/*
 * Reads and writes open files, passing each failed step to the DosFileState with its Windows error
 * code.
 */
#include "system/windows/host_files_windows.h"

#include <windows.h>

#include <algorithm>

#include "system/dos/host_refusal.h"

namespace quarnel {

std::size_t WindowsHostReader::Read(char* Buffer, std::size_t Size, DosFileState& State) {
  DWORD Got = 0;
  // ReadFile takes a 32-bit count, so one call asks for at most 1 GiB and may return less than
  // Size.
  const DWORD Asked = static_cast<DWORD>(std::min<std::size_t>(Size, 1u << 30));
  if (!ReadFile(Handle_, Buffer, Asked, &Got, nullptr))
    State.Refuse(GetLastError(), HostStep::Reading);
  return Got;
}

void WindowsHostReader::Close() {
  CloseHandle(Handle_);
  Handle_ = nullptr;
}

// Whatever cannot be written is dropped, so it cannot fail a second time.
void WindowsHostOutput::WriteAll(std::string_view Bytes, DosFileState& State) {
  while (!Bytes.empty()) {
    DWORD Written = 0;
    const BOOL Wrote = WriteFile(Replacement_->Handle(), Bytes.data(),
                                 static_cast<DWORD>(Bytes.size()), &Written, nullptr);
    if (Wrote && Written > 0) {
      Bytes.remove_prefix(Written);
      continue;
    }
    // Success with nothing written counts as a full disk. Bytes is unchanged here, so the loop
    // relies on Refuse not returning.
    State.Refuse(Wrote ? ERROR_DISK_FULL : GetLastError(), HostStep::WritingOut);
  }
}

}  // namespace quarnel
