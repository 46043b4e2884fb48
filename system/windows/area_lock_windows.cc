#include "system/windows/area_lock_windows.h"

#include <windows.h>

namespace quarnel {

namespace {

constexpr DWORD RetryMilliseconds = 20;

// The one locked byte: no file holds data there, so no read or write of
// the file meets it.
constexpr DWORD LockedOffsetLow = 0xFFFFFFFE;
constexpr DWORD LockedOffsetHigh = 0x7FFFFFFF;

bool TryLock(HANDLE Handle) {
  OVERLAPPED At{};
  At.Offset = LockedOffsetLow;
  At.OffsetHigh = LockedOffsetHigh;
  return LockFileEx(Handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &At) != 0;
}

void Unlock(HANDLE Handle) {
  OVERLAPPED At{};
  At.Offset = LockedOffsetLow;
  At.OffsetHigh = LockedOffsetHigh;
  UnlockFileEx(Handle, 0, 1, 0, &At);
  CloseHandle(Handle);
}

}  // namespace

WindowsAreaLock::~WindowsAreaLock() {
  if (Handle_ != nullptr) Unlock(Handle_);
}

void WindowsAreaLock::Take(const std::wstring& HostPath, Interrupts& Breaks) {
  if (Holders_ > 0) {
    ++Holders_;
    return;
  }
  // Opened as it is, through no link, and shared with every other use.
  HANDLE Handle = CreateFileW(HostPath.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) Handle = nullptr;
  // Tried without blocking, so that the wait can be cut short like any other.
  while (Handle != nullptr && !TryLock(Handle)) {
    if (GetLastError() != ERROR_LOCK_VIOLATION) {  // no locks here: go on without
      CloseHandle(Handle);
      Handle = nullptr;
      break;
    }
    Sleep(RetryMilliseconds);
    try {
      Breaks.ThrowIfRequested();
    } catch (const BreakRequested&) {
      CloseHandle(Handle);
      throw;
    }
  }
  Handle_ = Handle;
  Holders_ = 1;
}

void WindowsAreaLock::Release() {
  if (Holders_ == 0 || --Holders_ > 0) return;
  if (Handle_ != nullptr) Unlock(Handle_);
  Handle_ = nullptr;
}

}  // namespace quarnel
