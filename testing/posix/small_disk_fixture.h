#ifndef QUARNEL_TESTING_POSIX_SMALL_DISK_FIXTURE_H
#define QUARNEL_TESTING_POSIX_SMALL_DISK_FIXTURE_H

// For tests on a disk that really fills up: a small tmpfs of their own.

#include <cstddef>
#include <string>

namespace quarnel {

// A small tmpfs mounted over a test's directory, for a disk that really
// fills up or turns read-only; unmounted again at the end. Mounting needs
// root: where it is refused, Mounted() is false and the test skips.
class SmallDisk {
 public:
  // Inodes: how many files it holds, its root included; 0 for tmpfs's own
  // number.
  SmallDisk(const std::string& Directory, std::size_t Bytes, std::size_t Inodes = 0);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return Mounted_; }
  // Why it is not mounted.
  const std::string& Refusal() const { return Refusal_; }
  // Fills the disk up to Free bytes (rounded to its pages).
  void LeaveFree(std::size_t Free) const;
  bool MakeReadOnly() const;

 private:
  std::string Directory_;
  bool Mounted_ = false;
  std::string Refusal_;
};

}  // namespace quarnel

#endif
