#ifndef QUARNEL_TESTING_TEMPORARY_FILE_FIXTURE_H
#define QUARNEL_TESTING_TEMPORARY_FILE_FIXTURE_H

// For tests of writers to a descriptor: an unnamed temporary file, read back whole.

#include <cstdio>
#include <string>

namespace quarnel {

// An unnamed temporary file for tests of what a writer sends to a
// descriptor; it is read back whole without moving the writer's offset.
// Each platform reads it back in its own way.
class TemporaryFile {
 public:
  TemporaryFile() : File_(std::tmpfile()) {}
  ~TemporaryFile() {
    if (File_ != nullptr) std::fclose(File_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool Opened() const { return File_ != nullptr; }
  int Descriptor() const;
  std::string Content() const;

 private:
  std::FILE* File_;
};

}  // namespace quarnel

#endif
