#ifndef QUARNEL_SYSTEM_WINDOWS_WRITE_TO_HANDLE_H
#define QUARNEL_SYSTEM_WINDOWS_WRITE_TO_HANDLE_H

// Bytes written whole to a Windows handle, as far as it takes them.

#include <windows.h>

#include <string_view>

namespace quarnel {

// Writes Bytes to Handle piece by piece; stops at a failure or a write of
// nothing. Nothing for a handle that is none (a process without it).
inline void WriteToHandle(HANDLE Handle, std::string_view Bytes) {
  if (Handle == nullptr || Handle == INVALID_HANDLE_VALUE) return;
  while (!Bytes.empty()) {
    DWORD Written = 0;
    if (!WriteFile(Handle, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Written, nullptr) ||
        Written == 0)
      return;
    Bytes.remove_prefix(Written);
  }
}

}  // namespace quarnel

#endif
