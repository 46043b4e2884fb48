#ifndef QUARNEL_TESTING_POSIX_HOST_DIRECTORY_FIXTURE_H
#define QUARNEL_TESTING_POSIX_HOST_DIRECTORY_FIXTURE_H

// A host directory of its own for each test of the POSIX file system, with
// the reading and writing of its files beside the program's.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "system/file_system.h"
#include "testing/fake_interrupts.h"

namespace quarnel {

inline std::string ReadAll(InputFile& File, std::size_t BufferSize = 4096) {
  std::string Content;
  std::vector<char> Buffer(BufferSize);
  while (std::size_t Got = File.Read(Buffer.data(), Buffer.size()))
    Content.append(Buffer.data(), Got);
  return Content;
}

// A host directory of its own for each test, removed afterwards.
class PosixFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string Pattern = (std::filesystem::temp_directory_path() / "quarnel-XXXXXX");
    ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
    Root_ = Pattern;
  }
  void TearDown() override { std::filesystem::remove_all(Root_); }

  void WriteHost(const std::string& Name, const std::string& Content) {
    std::ofstream(Root_ / Name, std::ios::binary) << Content;
  }
  std::string ReadHost(const std::string& Name) const {
    std::ifstream File(Root_ / Name, std::ios::binary);
    std::stringstream Content;
    Content << File.rdbuf();
    return Content.str();
  }
  std::vector<std::string> HostNames() const {
    std::vector<std::string> Names;
    for (const std::filesystem::directory_entry& Entry : std::filesystem::directory_iterator(Root_))
      Names.push_back(Entry.path().filename());
    std::sort(Names.begin(), Names.end());
    return Names;
  }
  // What has reached the one new file of an output that is still being
  // written here, found among this process's descriptors: it has no name
  // yet, or only a dot-name.
  std::string WrittenSoFar() const {
    for (const std::filesystem::directory_entry& Entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code Unreadable;
      const std::string Target = std::filesystem::read_symlink(Entry.path(), Unreadable).string();
      const std::string Folder = Root_.string() + "/";
      if (Unreadable || !Target.starts_with(Folder)) continue;
      const std::string Name = Target.substr(Folder.size());
      if (Name.starts_with("#") || Name.starts_with(".quarnel-")) {
        std::ifstream File(Entry.path(), std::ios::binary);
        std::stringstream Content;
        Content << File.rdbuf();
        return Content.str();
      }
    }
    ADD_FAILURE() << "no new file is being written";
    return {};
  }
  std::string ReadDos(FileSystem& Files, std::string_view Name) {
    std::unique_ptr<InputFile> File = Files.OpenForReading(Name);
    std::string Content = ReadAll(*File);
    File->Close();
    return Content;
  }

  std::filesystem::path Root_;
  FakeInterrupts Breaks_;
};

}  // namespace quarnel

#endif
