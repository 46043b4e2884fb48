#ifndef QUARNEL_SYSTEM_POSIX_TEMPORARY_FILE_FIXTURE_H
#define QUARNEL_SYSTEM_POSIX_TEMPORARY_FILE_FIXTURE_H

// For tests of writers to a descriptor: an unnamed temporary file, read back whole.

#include <unistd.h>

#include <cstdio>
#include <string>

namespace quarnel {

// An unnamed temporary file for tests of what a writer sends to a
// descriptor; it is read back whole without moving the writer's offset.
class TemporaryFile {
 public:
  TemporaryFile() : File_(std::tmpfile()) {}
  ~TemporaryFile() {
    if (File_ != nullptr) std::fclose(File_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool Opened() const { return File_ != nullptr; }
  int Descriptor() const { return fileno(File_); }
  std::string Content() const {
    std::string Text;
    char Chunk[4096];
    ssize_t Got;
    for (off_t At = 0; (Got = ::pread(Descriptor(), Chunk, sizeof Chunk, At)) > 0; At += Got)
      Text.append(Chunk, static_cast<std::size_t>(Got));
    return Text;
  }

 private:
  std::FILE* File_;
};

}  // namespace quarnel

#endif
