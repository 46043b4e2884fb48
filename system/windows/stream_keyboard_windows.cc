// Redirected standard input on Windows: a file, a pipe, or a character
// device that is not a console (NUL). A pipe is asked how much waits before
// it is read, so that reading never blocks.

#include "system/text/stream_keyboard.h"

#include <io.h>
#include <windows.h>

#include "system/wait.h"
#include "system/windows/break_event.h"

namespace quarnel {
namespace {

// How often a pipe is looked at while a key is awaited.
constexpr DWORD PipePollMilliseconds = 10;

HANDLE HandleOf(int Descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(Descriptor)); }

// How many bytes may be read without blocking; none when the input has
// ended (Ended then says so).
DWORD ReadableBytes(HANDLE Input, bool& Ended) {
  if (GetFileType(Input) != FILE_TYPE_PIPE) return 256;
  DWORD Available = 0;
  if (!PeekNamedPipe(Input, nullptr, 0, nullptr, &Available, nullptr)) {
    Ended = true;  // the writer has gone (ERROR_BROKEN_PIPE), or it is no pipe to wait on
    return 0;
  }
  return Available;
}

}  // namespace

// One read at most, so that an endless input is taken key by key and never
// held whole.
void StreamKeyboard::TakeWaitingBytes() {
  if (Ended_) return;
  const HANDLE Input = HandleOf(Descriptor_);
  if (Input == INVALID_HANDLE_VALUE || Input == nullptr) {
    Ended_ = true;
    return;
  }
  DWORD Wanted = ReadableBytes(Input, Ended_);
  if (Wanted == 0) return;
  char Bytes[256];
  if (Wanted > sizeof Bytes) Wanted = sizeof Bytes;
  DWORD Count = 0;
  if (!ReadFile(Input, Bytes, Wanted, &Count, nullptr) || Count == 0) {
    Ended_ = true;
    return;
  }
  Waiting_.insert(Waiting_.end(), Bytes, Bytes + Count);
}

// Only a pipe can be waited on: a file has its bytes at once.
void StreamKeyboard::AwaitBytes(double MaxSeconds) {
  const HANDLE Input = HandleOf(Descriptor_);
  const ULONGLONG Until = GetTickCount64() + static_cast<ULONGLONG>(PollMilliseconds(MaxSeconds));
  while (true) {
    bool Ended = false;
    if (ReadableBytes(Input, Ended) > 0 || Ended) return;
    const ULONGLONG Now = GetTickCount64();
    if (Now >= Until) return;
    const DWORD Pause =
        static_cast<DWORD>(Until - Now < PipePollMilliseconds ? Until - Now : PipePollMilliseconds);
    if (const HANDLE Break = BreakEvent()) {
      if (WaitForSingleObject(Break, Pause) == WAIT_OBJECT_0) return;
    } else {
      ::Sleep(Pause);
    }
  }
}

}  // namespace quarnel
