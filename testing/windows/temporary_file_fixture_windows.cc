// The temporary file of the tests, read back through its handle from the
// start, the writer's place put back afterwards.

#include "testing/temporary_file_fixture.h"

#include <io.h>
#include <windows.h>

namespace quarnel {

int TemporaryFile::Descriptor() const { return _fileno(File_); }

std::string TemporaryFile::Content() const {
  const HANDLE Handle = reinterpret_cast<HANDLE>(_get_osfhandle(Descriptor()));
  LARGE_INTEGER Start{};
  LARGE_INTEGER WriterAt{};
  SetFilePointerEx(Handle, Start, &WriterAt, FILE_CURRENT);
  SetFilePointerEx(Handle, Start, nullptr, FILE_BEGIN);
  std::string Text;
  char Chunk[4096];
  DWORD Got = 0;
  while (ReadFile(Handle, Chunk, sizeof Chunk, &Got, nullptr) && Got > 0) Text.append(Chunk, Got);
  SetFilePointerEx(Handle, WriterAt, nullptr, FILE_BEGIN);
  return Text;
}

}  // namespace quarnel
