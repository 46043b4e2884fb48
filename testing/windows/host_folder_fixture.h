#ifndef QUARNEL_TESTING_WINDOWS_HOST_FOLDER_FIXTURE_H
#define QUARNEL_TESTING_WINDOWS_HOST_FOLDER_FIXTURE_H

// For the Windows file tests: a host folder of the test's own, made before
// it and removed after it, whose files the test writes and reads past the
// program's own file view.

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/windows/host_file_fixture.h"

namespace quarnel {

class HostFolderTest : public ::testing::Test {
 protected:
  // Tag begins the folder's name.
  explicit HostFolderTest(std::wstring Tag) : Tag_(std::move(Tag)) {}

  void SetUp() override {
    Root_ = TestFolderPath(Tag_);
    ASSERT_FALSE(Root_.empty());
    ASSERT_TRUE(CreateDirectoryW(Root_.c_str(), nullptr));
  }
  void TearDown() override {
    if (!Root_.empty()) RemoveHostTree(Root_);
  }

  std::wstring HostPath(const std::wstring& Name) const {
    return L"\\\\?\\" + Root_ + L"\\" + Name;
  }
  void WriteHost(const std::wstring& Name, const std::string& Content) const {
    WriteHostFile(HostPath(Name), Content);
  }
  std::optional<std::string> ReadHost(const std::wstring& Name) const {
    return ReadHostFile(HostPath(Name));
  }
  // Every name in the folder, dot-names included, in order.
  std::vector<std::wstring> HostNames() const { return HostNamesIn(Root_); }
  // The folder as the program's file views take it.
  std::string Area() const { return Utf8Of(Root_); }

  std::wstring Root_;

 private:
  std::wstring Tag_;
};

}  // namespace quarnel

#endif
