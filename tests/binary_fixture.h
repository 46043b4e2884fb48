#ifndef QUARNEL_TESTS_BINARY_FIXTURE_H
#define QUARNEL_TESTS_BINARY_FIXTURE_H

// For tests that run the built program: temporary file areas, on the real disk or on a small
// one, and a run of the program in them.

#include <cstddef>
#include <string>
#include <vector>

#include "testing/posix/small_disk_fixture.h"
#include "tests/program_command_fixture.h"

namespace quarnel {

// A temporary file area on the real disk, removed again at the end.
class TemporaryArea {
 public:
  TemporaryArea();
  ~TemporaryArea();
  TemporaryArea(const TemporaryArea&) = delete;
  TemporaryArea& operator=(const TemporaryArea&) = delete;

  const std::string& Path() const { return Path_; }
  std::string operator/(const std::string& Name) const { return Path_ + "/" + Name; }
  void Write(const std::string& Name, const std::string& Content) const;
  std::string Read(const std::string& Name) const;
  bool Exists(const std::string& Name) const;

 private:
  std::string Path_;
};

// A temporary file area on a small disk of its own, a tmpfs, that really
// fills up (testing/posix/small_disk_fixture.h); skip the test unless Mounted().
class AreaOnSmallDisk {
 public:
  explicit AreaOnSmallDisk(std::size_t Bytes, std::size_t Inodes = 0)
      : Disk_(Area_.Path(), Bytes, Inodes) {}

  bool Mounted() const { return Disk_.Mounted(); }
  const std::string& Refusal() const { return Disk_.Refusal(); }
  const TemporaryArea& Area() const { return Area_; }
  void LeaveFree(std::size_t Free) const { Disk_.LeaveFree(Free); }
  bool MakeReadOnly() const { return Disk_.MakeReadOnly(); }

 private:
  TemporaryArea Area_;
  SmallDisk Disk_;  // Unmounted before the area is removed.
};

struct BinaryResult {
  int ExitCode = -1;  // 128 + the signal when a signal ended it
  std::string StandardOutput;
  std::string StandardError;
};

// Runs the built program in Directory with the given arguments, standard
// input from StandardInput (a path), standard output and standard error
// collected.
BinaryResult RunQuarnel(const std::string& Directory,
                        const std::vector<std::string>& Arguments = {"/Q"},
                        const std::string& StandardInput = "/dev/null");

}  // namespace quarnel

#endif
