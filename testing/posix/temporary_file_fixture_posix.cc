// The temporary file of the tests, read back with positional reads.

#include "testing/temporary_file_fixture.h"

#include <unistd.h>

namespace quarnel {

int TemporaryFile::Descriptor() const { return fileno(File_); }

std::string TemporaryFile::Content() const {
  std::string Text;
  char Chunk[4096];
  ssize_t Got;
  for (off_t At = 0; (Got = ::pread(Descriptor(), Chunk, sizeof Chunk, At)) > 0; At += Got)
    Text.append(Chunk, static_cast<std::size_t>(Got));
  return Text;
}

}  // namespace quarnel
