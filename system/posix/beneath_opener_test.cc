/*
 * Builds a small directory tree for each test, opens paths in it through a BeneathOpener and
 * compares the bytes read or the errno with what is expected. Each test runs once asking for
 * openat2 and once for the walk, so both are held to the same expectations. SetUp makes the tree
 * and the descriptor that the openers borrow, the tests add links of their own, and TearDown
 * closes the one and removes the other.
 */
#include "system/posix/beneath_opener.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/posix/beneath_method_name_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// Root_/area is the directory opened beneath; Root_/outside lies beside it.
class BeneathOpenerTest : public ::testing::TestWithParam<BeneathOpener::Method> {
 protected:
  void SetUp() override {
    std::string Pattern = (fs::temp_directory_path() / "quarnel-beneath-XXXXXX");
    // mkdtemp writes the name it made over the X's in Pattern, so Root_ is taken from it only
    // afterwards.
    ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
    Root_ = Pattern;
    fs::create_directories(Root_ / "area/sub/deep");
    fs::create_directories(Root_ / "outside");
    std::ofstream(Root_ / "area/sub/deep/FILE") << "file";
    std::ofstream(Root_ / "outside/SECRET") << "secret";
    AreaFd_ = open((Root_ / "area").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(AreaFd_, 0);
  }
  void TearDown() override {
    close(AreaFd_);
    fs::remove_all(Root_);
  }
  // Target is stored as written and resolved from the directory that holds the link; it need not
  // exist.
  void Link(const std::string& Target, const std::string& Name) const {
    fs::create_symlink(Target, Root_ / "area" / Name);
  }
  // What opening Path for reading gives: "file", or the errno's name.
  std::string Outcome(const BeneathOpener& Opener, const char* Path) const {
    const int Fd = Opener.Open(Path, O_RDONLY | O_CLOEXEC);
    if (Fd < 0) return strerrorname_np(errno);
    char Buffer[16] = {};
    const ssize_t Got = read(Fd, Buffer, sizeof Buffer - 1);
    close(Fd);
    return Got < 0 ? "unreadable" : Buffer;
  }

  fs::path Root_;
  int AreaFd_ = -1;
};

INSTANTIATE_TEST_SUITE_P(BothResolutions, BeneathOpenerTest,
                         ::testing::Values(BeneathOpener::Method::Kernel,
                                           BeneathOpener::Method::Walk),
                         NameOfBeneathMethod);

TEST_P(BeneathOpenerTest, PathsAndLinksResolveOnlyBeneathTheDirectory) {
  Link("sub/deep", "DEEP");
  // Two steps up from sub/deep reach the area itself and no higher, so this link is followed.
  Link("../../sub/deep/FILE", "sub/deep/BACK");
  Link("../outside/SECRET", "OUT");
  Link((Root_ / "outside/SECRET").string(), "ABS");
  // The link itself lies in the area and has an absolute target, so EXDEV comes before /proc is
  // reached.
  Link("/proc/self/fd/0", "MAGIC");
  Link("L1", "L0");
  Link("sub/deep/FILE/", "SLASHED");
  // With L0 this makes 45 links, L0 to L44, and L45 does not exist. Opening L0 meets the 41st link
  // at L40, past the limit of 40, so the answer is ELOOP and not the ENOENT of the missing end.
  for (int Hop = 1; Hop < 45; ++Hop) Link("L" + std::to_string(Hop + 1), "L" + std::to_string(Hop));
  const struct {
    const char* Path;
    const char* Expected;
  } Cases[] = {
      {"sub/deep/FILE", "file"},
      {"sub/./deep//FILE", "file"},
      {"sub/deep/../deep/FILE", "file"},
      {"DEEP/FILE", "file"},
      {"DEEP/BACK", "file"},
      {"sub/../..", "EXDEV"},
      {"../outside/SECRET", "EXDEV"},
      {"/etc/passwd", "EXDEV"},
      {"OUT", "EXDEV"},
      {"ABS", "EXDEV"},
      {"MAGIC", "EXDEV"},
      {"L0", "ELOOP"},
      {"sub/deep/FILE/x", "ENOTDIR"},
      {"sub/deep/FILE/", "ENOTDIR"},  // a slash after a name asks for a directory
      {"SLASHED", "ENOTDIR"},
      {"DEEP/", "unreadable"},  // the directory itself, which read refuses
      {"sub/MISSING", "ENOENT"},
  };
  const BeneathOpener Opener(AreaFd_, GetParam());
  // The kernel's own resolution falls back to the walk only without openat2.
  if (GetParam() == BeneathOpener::Method::Walk) {
    EXPECT_EQ(Opener.InUse(), BeneathOpener::Method::Walk);
  }
  for (const auto& Case : Cases) EXPECT_EQ(Outcome(Opener, Case.Path), Case.Expected) << Case.Path;
}

TEST_P(BeneathOpenerTest, ALinkIsNeverFollowedWhereTheLastPartMayNotBe) {
  Link("sub/deep/FILE", "LINK");
  Link("sub/deep/NEW", "DANGLING");
  const BeneathOpener Opener(AreaFd_, GetParam());
  // With O_NOFOLLOW a name in the area itself is settled by the first openat, whichever method is
  // in use.
  EXPECT_LT(Opener.Open("LINK", O_WRONLY | O_NOFOLLOW | O_CLOEXEC), 0);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_LT(Opener.Open("DANGLING", O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644), 0);
  EXPECT_FALSE(fs::exists(Root_ / "area/sub/deep/NEW"));
  // The slashes send this path past that first openat, so the method under test creates the file.
  const int Made = Opener.Open("sub/deep/MADE", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(Made, 0);
  close(Made);
  EXPECT_TRUE(fs::is_regular_file(Root_ / "area/sub/deep/MADE"));
}

// A magic link is refused whatever it reads, where it can be reached at all:
// from the root of the whole file system.
TEST_P(BeneathOpenerTest, MagicLinksAreRefused) {
  const int Top = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(Top, 0);
  const BeneathOpener Opener(Top, GetParam());
  // The walk already stops at self, a link held by /proc, before it comes to fd/0.
  const int Fd = Opener.Open("proc/self/fd/0", O_RDONLY | O_CLOEXEC);
  // Saved before close, which may change errno.
  const int Error = errno;
  close(Top);
  EXPECT_LT(Fd, 0);
  EXPECT_TRUE(Error == ELOOP || Error == EXDEV) << strerrorname_np(Error);
}

}  // namespace
}  // namespace quarnel
