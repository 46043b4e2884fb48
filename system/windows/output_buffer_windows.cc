// The buffered writer to standard output on Windows. The descriptor is the C
// runtime's; its handle takes the bytes. A console takes them as UTF-8 text,
// whatever its code page; a file or pipe takes them as they are. A reader
// that has gone away (a broken pipe) stops all further writing.

#include "system/text/output_buffer.h"

#include <io.h>
#include <windows.h>

#include <string>

namespace quarnel {
namespace {

HANDLE HandleOf(int Descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(Descriptor)); }

bool IsConsole(HANDLE Handle) {
  DWORD Mode = 0;
  return GetConsoleMode(Handle, &Mode) != 0;
}

void WriteToConsole(HANDLE Console, const char* Bytes, std::size_t Size) {
  const int Wide = MultiByteToWideChar(CP_UTF8, 0, Bytes, static_cast<int>(Size), nullptr, 0);
  if (Wide <= 0) return;
  std::wstring Text(static_cast<std::size_t>(Wide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Bytes, static_cast<int>(Size), Text.data(), Wide);
  DWORD Written = 0;
  WriteConsoleW(Console, Text.data(), static_cast<DWORD>(Text.size()), &Written, nullptr);
}

bool ReaderGone(DWORD Error) { return Error == ERROR_BROKEN_PIPE || Error == ERROR_NO_DATA; }

}  // namespace

void OutputBuffer::WriteOut(const char* Bytes, std::size_t Size) {
  if (Size == 0 || Stopped_) return;
  const HANDLE Handle = HandleOf(Descriptor_);
  if (Handle == INVALID_HANDLE_VALUE || Handle == nullptr) return;
  if (IsConsole(Handle)) return WriteToConsole(Handle, Bytes, Size);
  while (Size > 0) {
    DWORD Done = 0;
    const DWORD Piece = Size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(Size);
    if (!WriteFile(Handle, Bytes, Piece, &Done, nullptr)) {
      // Any other error loses this piece; later writes try again.
      if (ReaderGone(GetLastError())) Stopped_ = true;
      return;
    }
    Bytes += Done;
    Size -= Done;
  }
}

}  // namespace quarnel
