/*
 * Runs an output replacement through its steps in a real host directory and checks after them
 * which names the directory holds and what they contain. A test begins an output through the
 * fixture's Begin, writes to its descriptor, then drops it, names it with TakeName, or takes the
 * name provisionally and restores or confirms. The suite is instantiated for both NewFiles values,
 * so each test runs once with either way of making the new file.
 */
#include "system/posix/output_replacement_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/posix/host_directory_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using NewFiles = OutputReplacement::NewFiles;

// A directory of its own for each test, held open as the program holds its
// area, on the real disk.
class OutputReplacementTest : public PosixFileSystemTest,
                              public ::testing::WithParamInterface<NewFiles> {
 protected:
  void SetUp() override {
    PosixFileSystemTest::SetUp();
    // O_PATH gives a descriptor that serves as the base for opening names but cannot itself be
    // read or listed.
    Folder_ = open(Root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(Folder_, 0);
  }
  void TearDown() override {
    close(Folder_);
    PosixFileSystemTest::TearDown();
  }

  // Begins the output Name as the file system does: an existing one opened
  // for writing, with what fstat says of it.
  bool Begin(OutputReplacement& Output, const std::string& Name) const {
    // Without O_TRUNC the old content survives the opening, which the tests rely on when they
    // still read "old" after Begin. A missing file leaves Old at -1, and Begin then gets no status
    // either.
    const int Old = open((Root_ / Name).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat Status {};
    if (Old >= 0) {
      EXPECT_EQ(fstat(Old, &Status), 0);
    }
    const bool Begun = Output.Begin(Folder_, Name.c_str(), Old, Old >= 0 ? &Status : nullptr);
    // Only a failed Begin leaves the descriptor to be closed here; after a successful one it is
    // Output's concern.
    if (!Begun && Old >= 0) close(Old);
    return Begun;
  }
  // A failed ASSERT here returns from Put alone, so the calling test goes on to its own checks.
  static void Put(const OutputReplacement& Output, const std::string& Bytes) {
    ASSERT_EQ(write(Output.Descriptor(), Bytes.data(), Bytes.size()),
              static_cast<ssize_t>(Bytes.size()));
  }

  int Folder_ = -1;
};

TEST_P(OutputReplacementTest, TheOldOutputStaysUntilTheNewOneTakesItsNameWhole) {
  WriteHost("FILES.BBS", "old");
  // The mode differs from the 0644 that a usual umask of 022 gives a new file, so the last check
  // shows that the old permissions were carried over.
  ASSERT_EQ(chmod((Root_ / "FILES.BBS").c_str(), 0640), 0);
  OutputReplacement Output(GetParam());
  ASSERT_TRUE(Begin(Output, "FILES.BBS"));
  EXPECT_FALSE(Output.InPlace());
  Put(Output, "new listing");
  EXPECT_EQ(ReadHost("FILES.BBS"), "old");
  EXPECT_EQ(Output.Settle(), 0);
  EXPECT_EQ(ReadHost("FILES.BBS"), "old") << "settled, but not named yet";
  EXPECT_EQ(Output.TakeName(), 0);
  EXPECT_EQ(ReadHost("FILES.BBS"), "new listing");
  // The whole directory is compared, so a temporary name left beside the output would fail here.
  EXPECT_EQ(HostNames(), std::vector<std::string>{"FILES.BBS"});
  EXPECT_EQ(fs::status(Root_ / "FILES.BBS").permissions(), fs::perms(0640));
}

TEST_P(OutputReplacementTest, ADroppedReplacementLeavesNothingBehind) {
  WriteHost("FILES.BBS", "old");
  for (const bool Existing : {true, false}) {
    SCOPED_TRACE(Existing ? "an existing output" : "a new output");
    // The second round relies on the first having left FILES.BBS with "old" in it: that is still
    // the one name expected when FILESBBS.ERR is dropped.
    const std::string Name = Existing ? "FILES.BBS" : "FILESBBS.ERR";
    {
      // The inner block ends Output's life before the directory is checked, so whatever the
      // destructor does is included.
      OutputReplacement Output(GetParam());
      ASSERT_TRUE(Begin(Output, Name));
      Put(Output, "partial");
      if (Existing) Output.Discard();  // the new one is dropped by the destructor
    }
    EXPECT_EQ(HostNames(), std::vector<std::string>{"FILES.BBS"});
    EXPECT_EQ(ReadHost("FILES.BBS"), "old");
  }
}

TEST_P(OutputReplacementTest, ANewOutputAppearsOnlyWhole) {
  OutputReplacement Output(GetParam());
  ASSERT_TRUE(Begin(Output, "FILESBBS.ERR"));
  Put(Output, "GONE.ZIP not found\r\n");
  EXPECT_FALSE(fs::exists(Root_ / "FILESBBS.ERR"));
  // No Settle comes first here: TakeName alone has to bring the written bytes under the name.
  EXPECT_EQ(Output.TakeName(), 0);
  EXPECT_EQ(HostNames(), std::vector<std::string>{"FILESBBS.ERR"});
  EXPECT_EQ(ReadHost("FILESBBS.ERR"), "GONE.ZIP not found\r\n");
}

// The steps of two outputs named as one: a name taken is given back to the
// old output (or to none), or confirmed; either way only the outputs stay.
TEST_P(OutputReplacementTest, ANameTakenIsGivenBackOrConfirmed) {
  for (const bool Existing : {true, false}) {
    for (const bool GivenBack : {true, false}) {
      SCOPED_TRACE(std::string(Existing ? "an existing output" : "a new output") +
                   (GivenBack ? ", given back" : ", confirmed"));
      // Clears what the previous round left, since all four rounds share one directory and the
      // name must be free when Existing is false.
      fs::remove(Root_ / "FILES.BBS");
      if (Existing) WriteHost("FILES.BBS", "old");
      OutputReplacement Output(GetParam());
      ASSERT_TRUE(Begin(Output, "FILES.BBS"));
      Put(Output, "new");
      ASSERT_EQ(Output.Settle(), 0);
      ASSERT_EQ(Output.TakeNameKeepingOld(), 0);
      EXPECT_EQ(ReadHost("FILES.BBS"), "new");
      if (GivenBack) {
        Output.RestoreOld();
      } else {
        EXPECT_EQ(Output.ConfirmName(), 0);
      }
      // A new output given back has no old one to return to, so Named is false and the directory
      // must be empty. An existing one given back reads "old"; both confirmed rounds read "new".
      const bool Kept = GivenBack && Existing;
      const bool Named = !GivenBack || Existing;
      EXPECT_EQ(HostNames(),
                Named ? std::vector<std::string>{"FILES.BBS"} : std::vector<std::string>{});
      if (Named) {
        EXPECT_EQ(ReadHost("FILES.BBS"), Kept ? "old" : "new");
      }
    }
  }
}

// The old output's extended attributes go to its replacement.
TEST_P(OutputReplacementTest, TheOldOutputsAttributesAreCarriedOver) {
  WriteHost("FILES.BBS", "old");
  const std::string Path = Root_ / "FILES.BBS";
  // The length 4 leaves out the terminating NUL, so the later getxattr must return 4 as well.
  if (setxattr(Path.c_str(), "user.note", "kept", 4, 0) != 0)
    GTEST_SKIP() << "no user attributes on this file system";
  {
    OutputReplacement Output(GetParam());
    ASSERT_TRUE(Begin(Output, "FILES.BBS"));
    EXPECT_FALSE(Output.InPlace());
    Put(Output, "new");
    EXPECT_EQ(Output.TakeName(), 0);
  }
  // getxattr adds no NUL, so the zeroed array is what ends the string built from it.
  char Value[16] = {};
  EXPECT_EQ(getxattr(Path.c_str(), "user.note", Value, sizeof Value), 4);
  EXPECT_EQ(std::string(Value), "kept");
  EXPECT_EQ(ReadHost("FILES.BBS"), "new");
}

INSTANTIATE_TEST_SUITE_P(EitherWay, OutputReplacementTest,
                         ::testing::Values(NewFiles::Nameless, NewFiles::Named),
                         [](const ::testing::TestParamInfo<NewFiles>& Made) {
                           return Made.param == NewFiles::Nameless ? "Nameless" : "Named";
                         });

}  // namespace
}  // namespace quarnel
