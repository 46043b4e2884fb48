// Links that uploaders can make in the area, on the real program: outputs
// and the list never reach through one, a probe through one outside finds
// nothing, and looping directory links list each directory once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/binary_fixture.h"
#include "tests/guarded_run_fixture.h"
#include "tests/text_check_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// Plants symbolic and hard links in a file area, runs the program there and checks both what it
// reports and that the files beside the area keep their contents. LinkedArea builds the area with
// its outside files; a test writes the list, adds links and calls RunGuarded on the inner
// directory. The three tests cover links in place of the program's own files, links met while
// looking up listed names, and directory links that lead back to the area.
std::string FailureAtOpening(int Code) {
  return " \xE2\x88\x9E Internal Error " + std::to_string(Code) + "   Line 1000 ";
}

// Outer/area is the file area; Outer/VICTIM.TXT and Outer/dir lie beside it.
struct LinkedArea {
  LinkedArea() {
    fs::create_directories(Area + "/sub");
    fs::create_directories(Outer / "dir");
    std::ofstream(Outer / "VICTIM.TXT") << "victim";
    std::ofstream(Outer / "dir/SECRET.TXT") << "secret";
    std::ofstream(Area + "/upload.zip") << "upload";
    std::ofstream(Area + "/sub/inner.txt") << "inner";
  }
  // Opens by name and so follows a link standing there; call it before DESCRIPT.ION is replaced by
  // one. Binary mode keeps the line ends as given.
  void List(const std::string& Lines) const {
    std::ofstream(Area + "/DESCRIPT.ION", std::ios::binary) << Lines;
  }
  std::string Read(const std::string& Name) const { return ReadFile(Area + "/" + Name); }
  bool OutsideUntouched() const {
    return ReadFile(Outer / "VICTIM.TXT") == "victim" &&
           ReadFile(Outer / "dir/SECRET.TXT") == "secret";
  }
  TemporaryArea Outer;
  // Must stay below Outer, since members are initialised in the order of declaration and this one
  // uses it. Both are ready before the constructor's body runs.
  std::string Area = Outer / "area";
};

TEST(Security, OutputsAndTheListNeverReachThroughALink) {
  const std::string List = "upload.zip An upload\r\n";
  // Make is a plain function pointer, so the lambdas cannot capture and get the area as an
  // argument. Relative targets count from the link's own directory: ../VICTIM.TXT in the area is
  // Outer/VICTIM.TXT.
  const struct {
    const char* Name;
    void (*Make)(const LinkedArea& Area);
    int Code;
  } Cases[] = {
      {"the listing linked outside",
       [](const LinkedArea& A) { fs::create_symlink("../VICTIM.TXT", A.Area + "/FILES.BBS"); }, 75},
      {"the error list linked outside",
       [](const LinkedArea& A) { fs::create_symlink("../VICTIM.TXT", A.Area + "/FILESBBS.ERR"); },
       75},
      {"the listing linked by an absolute path",
       [](const LinkedArea& A) {
         fs::create_symlink(A.Outer / "VICTIM.TXT", A.Area + "/FILES.BBS");
       },
       75},
      {"the listing linked to the terminal",
       [](const LinkedArea& A) { fs::create_symlink("/dev/tty", A.Area + "/FILES.BBS"); }, 75},
      {"the listing linked to the list",
       [](const LinkedArea& A) { fs::create_symlink("DESCRIPT.ION", A.Area + "/FILES.BBS"); }, 75},
      {"the listing linked to an upload",
       [](const LinkedArea& A) { fs::create_symlink("upload.zip", A.Area + "/FILES.BBS"); }, 75},
      {"the error list a hard link of the list",
       [](const LinkedArea& A) {
         // A hard link is no symbolic link but a second name of the same file, so writing the
         // error list through it would destroy the list being read.
         fs::create_hard_link(A.Area + "/DESCRIPT.ION", A.Area + "/FILESBBS.ERR");
       },
       75},
      {"the list linked outside",
       [](const LinkedArea& A) {
         // The list already exists, and create_symlink throws if the name is taken.
         fs::remove(A.Area + "/DESCRIPT.ION");
         fs::create_symlink(A.Outer / "dir/SECRET.TXT", A.Area + "/DESCRIPT.ION");
       },
       75},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const LinkedArea Area;
    // Written before Make, because one case hard-links the existing list and another replaces it
    // with a link to SECRET.TXT, which a later write would overwrite.
    Area.List(List);
    Case.Make(Area);
    const GuardedResult Result = RunGuarded(Area.Area);
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_TRUE(Has(Result.Output, FailureAtOpening(Case.Code))) << Result.Output;
    // Matters for the list linked outside: its target holds this word, and a failure message must
    // not quote it.
    EXPECT_FALSE(Has(Result.Output, "secret")) << Result.Output;
    EXPECT_TRUE(Area.OutsideUntouched());
    EXPECT_EQ(Area.Read("upload.zip"), "upload");
    // Where the list is itself a link, reading it would give the outside file's text, so the
    // comparison is left out.
    if (!fs::is_symlink(Area.Area + "/DESCRIPT.ION")) {
      EXPECT_EQ(Area.Read("DESCRIPT.ION"), List);
    }
  }
}

TEST(Security, AProbeThroughALinkOutsideFindsNothing) {
  const LinkedArea Area;
  fs::create_directory_symlink("../dir", Area.Area + "/outlink");
  fs::create_directory_symlink(Area.Outer / "dir", Area.Area + "/abslink");
  fs::create_symlink("../dir/SECRET.TXT", Area.Area + "/secret.txt");
  fs::create_symlink("/etc/passwd", Area.Area + "/passwd.txt");
  // An endless device: reading it to the end would not finish.
  fs::create_symlink("/dev/zero", Area.Area + "/zero.dev");
  // Links that stay beneath the area are followed as ever.
  fs::create_symlink("upload.zip", Area.Area + "/same.zip");
  fs::create_directory_symlink("sub", Area.Area + "/inlink");
  Area.List(
      "outlink\\secret.txt x\r\nabslink\\secret.txt x\r\nsecret.txt x\r\npasswd.txt x\r\n"
      "zero.dev x\r\nsame.zip x\r\ninlink\\inner.txt x\r\n");
  const GuardedResult Result = RunGuarded(Area.Area);
  ASSERT_EQ(Result.ExitCode, 0) << Result.Describe();
  // The targets behind these names exist, so the message comes from the links leading outside. It
  // is the same as for a missing file and does not give away what is there.
  EXPECT_EQ(Area.Read("FILESBBS.ERR"),
            "OUTLINK\\SECRET.TXT not found\r\nABSLINK\\SECRET.TXT not found\r\n"
            "SECRET.TXT not found\r\nPASSWD.TXT not found\r\nZERO.DEV not found\r\n");
  EXPECT_EQ(Area.Read("FILES.BBS"), "same.zip x\r\ninlink\\inner.txt x\r\n");
  EXPECT_TRUE(Area.OutsideUntouched());
}

TEST(Security, LoopingDirectoryLinksListEachDirectoryOnce) {
  if (BuiltWithAddressSanitizer())
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit here";
  const LinkedArea Area;
  fs::create_directory_symlink(".", Area.Area + "/A");
  fs::create_directory_symlink(".", Area.Area + "/B");
  std::string List;
  // A fixed seed gives the same list on every run.
  std::uint64_t State = 7;
  for (int Line = 0; Line < 20000; ++Line) {
    for (int Level = 0; Level < 30; ++Level) {
      // Unsigned arithmetic wraps at 64 bits by definition. The top bit picks the link, because
      // the lowest bit of such a generator merely alternates.
      State = State * 6364136223846793005ull + 1442695040888963407ull;
      List += (State >> 63) != 0 ? "A\\" : "B\\";
    }
    List += "upload.zip\r\n";
  }
  // Thirty choices of two allow 2^30 paths, about a billion, so nearly all lines differ. A line
  // has 30 * 2 + 10 + 2 = 72 bytes, the list 1,440,000.
  Area.List(List);
  // Each path is another name of the area itself: listed once, it takes
  // no more memory than one.
  const GuardedResult Result =
      RunGuarded(Area.Area, GuardedRun().Limit(RLIMIT_AS, rlim_t{256} << 20));
  ASSERT_EQ(Result.ExitCode, 0) << Result.Describe();
  // Empty because all the paths lead back to the one upload.zip.
  EXPECT_EQ(Area.Read("FILESBBS.ERR"), "");
  const std::string Listing = Area.Read("FILES.BBS");
  // One line for each record: the repeated file is not merged or dropped.
  EXPECT_EQ(std::count(Listing.begin(), Listing.end(), '\n'), 20000);
}

}  // namespace
}  // namespace quarnel
