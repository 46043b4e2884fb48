/*
 * Holds the two ends of an anonymous pipe as C runtime descriptors, which own the handles, so
 * closing a descriptor closes its end. Bytes written by Send wait in the pipe until Take or
 * another reader fetches them. A closed end is marked -1, so the destructor closes just what is
 * still open.
 */
#include "testing/windows/pipe_fixture.h"

#include <fcntl.h>
#include <io.h>

namespace quarnel {
namespace {

HANDLE HandleOf(int Descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(Descriptor)); }

}  // namespace

TestPipe::TestPipe() {
  HANDLE Read = nullptr;
  HANDLE Write = nullptr;
  if (!CreatePipe(&Read, &Write, nullptr, 1 << 16)) return;
  ReadFd_ = _open_osfhandle(reinterpret_cast<intptr_t>(Read), _O_RDONLY | _O_BINARY);
  WriteFd_ = _open_osfhandle(reinterpret_cast<intptr_t>(Write), _O_WRONLY | _O_BINARY);
}

TestPipe::~TestPipe() {
  CloseWriter();
  CloseReader();
}

void TestPipe::Send(std::string_view Bytes) const {
  DWORD Done = 0;
  WriteFile(HandleOf(WriteFd_), Bytes.data(), static_cast<DWORD>(Bytes.size()), &Done, nullptr);
}

std::string TestPipe::Take() const {
  std::string Taken;
  DWORD Available = 0;
  // Peeking first keeps ReadFile from blocking on an empty pipe; the loop also ends when the peek
  // fails.
  while (PeekNamedPipe(HandleOf(ReadFd_), nullptr, 0, nullptr, &Available, nullptr) &&
         Available > 0) {
    char Bytes[4096];
    DWORD Count = 0;
    if (!ReadFile(HandleOf(ReadFd_), Bytes, Available < sizeof Bytes ? Available : sizeof Bytes,
                  &Count, nullptr))
      break;
    Taken.append(Bytes, Count);
  }
  return Taken;
}

void TestPipe::CloseWriter() {
  if (WriteFd_ >= 0) _close(WriteFd_);
  WriteFd_ = -1;
}

void TestPipe::CloseReader() {
  if (ReadFd_ >= 0) _close(ReadFd_);
  ReadFd_ = -1;
}

}  // namespace quarnel
