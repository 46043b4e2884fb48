/*
 * Mounts a size-limited tmpfs over a directory, so that tests meet real disk-full and read-only
 * errors. The constructor records whether the mount worked, and the destructor unmounts only in
 * that case.
 */
#include "testing/posix/small_disk_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quarnel {

SmallDisk::SmallDisk(const std::string& Directory, std::size_t Bytes, std::size_t Inodes)
    : Directory_(Directory) {
  std::string Options = "size=" + std::to_string(Bytes) + ",mode=0755";
  if (Inodes > 0) Options += ",nr_inodes=" + std::to_string(Inodes);
  Mounted_ = mount("quarnel-test", Directory_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                   Options.c_str()) == 0;
  if (!Mounted_)
    Refusal_ = std::string("no tmpfs can be mounted here (needs root): ") + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH lets the unmount go through even while files on it are open.
  if (Mounted_) umount2(Directory_.c_str(), MNT_DETACH);
}

void SmallDisk::LeaveFree(std::size_t Free) const {
  const std::string Filler = Directory_ + "/filler.bin";
  const int Fd = open(Filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(Fd, 0);
  const std::string Block(4096, 'f');
  while (write(Fd, Block.data(), Block.size()) > 0) {
  }
  const off_t Size = lseek(Fd, 0, SEEK_END);
  // Shortening the filler frees its tail: at 65536 bytes with Free 4096 it is cut to 61440. A Free
  // beyond its size empties it.
  ASSERT_EQ(ftruncate(Fd, Size > static_cast<off_t>(Free) ? Size - static_cast<off_t>(Free) : 0),
            0);
  close(Fd);
}

bool SmallDisk::MakeReadOnly() const {
  // A remount sets the flags anew, so nosuid and nodev are repeated to keep them.
  return mount(nullptr, Directory_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
               nullptr) == 0;
}

}  // namespace quarnel
