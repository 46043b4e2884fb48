// The built program on the real disk: its outputs are one run's whole, or as
// they were, whatever ends the run, whatever else runs beside it, and
// whatever the directory and the file system allow.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/binary_fixture.h"
#include "tests/guarded_run_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

bool Has(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

// Count records that name a.txt, every seventh a missing file.
std::string ListOf(int Count) {
  std::string List;
  for (int I = 0; I < Count; ++I)
    List += I % 7 == 3 ? "gone" + std::to_string(I % 1000) + ".zip\r\n"
                       : "a.txt record " + std::to_string(I) + " of a described file\r\n";
  return List;
}

using Files = std::map<std::string, std::string>;

// Every name in the area but the list and a.txt, with its content.
Files OutputsAndLeftovers(const TemporaryArea& Area) {
  Files Found;
  for (const fs::directory_entry& Entry : fs::directory_iterator(Area.Path())) {
    const std::string Name = Entry.path().filename();
    if (Name != "DESCRIPT.ION" && Name != "a.txt") Found[Name] = Area.Read(Name);
  }
  return Found;
}

const Files OldOutputs = {{"FILES.BBS", "an old listing\r\n"}, {"FILESBBS.ERR", "old errors\r\n"}};

void PrepareArea(const TemporaryArea& Area, const std::string& List, bool WithOldOutputs) {
  Area.Write("DESCRIPT.ION", List);
  Area.Write("a.txt", "");
  if (WithOldOutputs)
    for (const auto& [Name, Content] : OldOutputs) Area.Write(Name, Content);
}

// The outputs of an undisturbed run of List.
Files NewOutputs(const std::string& List) {
  TemporaryArea Area;
  PrepareArea(Area, List, false);
  EXPECT_EQ(RunGuarded(Area.Path()).ExitCode, 0);
  return OutputsAndLeftovers(Area);
}

// Each output old-whole or new-whole, and no other file in the area.
void ExpectOldOrNewWhole(const TemporaryArea& Area, const Files& New) {
  const Files Found = OutputsAndLeftovers(Area);
  for (const auto& [Name, Content] : Found) {
    const bool Old = OldOutputs.contains(Name) && OldOutputs.at(Name) == Content;
    const bool Whole = New.contains(Name) && New.at(Name) == Content;
    EXPECT_TRUE(Old || Whole) << Name << " is neither the old one nor the new one, "
                              << Content.size() << " bytes";
  }
  EXPECT_EQ(Found.size(), 2u) << "both outputs, and nothing left behind";
}

TEST(WholeOutputs, TwoRunsAtOnceBothEndAsAloneWithOneRunsOutputsWhole) {
  const std::string List = ListOf(20000);
  const Files New = NewOutputs(List);
  for (int Round = 0; Round < 20; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    TemporaryArea Area;
    PrepareArea(Area, List, Round % 2 == 1);  // without outputs, then with old ones
    auto Second = std::async(std::launch::async, [&] { return RunGuarded(Area.Path()); });
    const GuardedResult First = RunGuarded(Area.Path());
    const GuardedResult Other = Second.get();
    EXPECT_EQ(First.ExitCode, 0) << First.Describe();
    EXPECT_EQ(Other.ExitCode, 0) << Other.Describe();
    EXPECT_EQ(OutputsAndLeftovers(Area), New);
  }
}

// kill -9 at moments spread over the whole run: a run is timed first, then
// others are killed at each ninth of that time from their start, and once
// the closing countdown shows (no /Q: the run waits a minute there).
TEST(WholeOutputs, AKillAtAnyMomentLeavesTheOldOutputsOrTheNewOnesWhole) {
  const std::string List = ListOf(20000);
  const Files New = NewOutputs(List);
  TemporaryArea Timed;
  PrepareArea(Timed, List, true);
  const auto Started = std::chrono::steady_clock::now();
  ASSERT_EQ(RunGuarded(Timed.Path()).ExitCode, 0);
  const auto Whole = std::chrono::steady_clock::now() - Started;
  int SawOld = 0;
  int SawNew = 0;
  for (int Ninth = 0; Ninth <= 10; ++Ninth) {  // 10: once the countdown shows
    SCOPED_TRACE("at " + std::to_string(Ninth) + "/9 of the run");
    TemporaryArea Area;
    PrepareArea(Area, List, true);
    RunningQuarnel Running(Area.Path(), GuardedRun().WithArguments({}));
    if (Ninth < 10) std::this_thread::sleep_for(Whole * Ninth / 9);
    for (int Tries = 0; Ninth == 10 && Tries < 3000; ++Tries) {
      if (Has(Running.OutputSoFar(), "Touch any key")) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Running.Signal(SIGKILL);
    const GuardedResult Result = Running.Finish();
    EXPECT_EQ(Result.Signal, SIGKILL) << Result.Describe();
    ExpectOldOrNewWhole(Area, New);
    (Area.Read("FILES.BBS") == New.at("FILES.BBS") ? SawNew : SawOld) += 1;
  }
  EXPECT_GT(SawOld, 0) << "some kills came before the outputs took their names";
  EXPECT_GT(SawNew, 0) << "and some after: in the countdown at the latest";
}

TEST(WholeOutputs, TheCompleteListingIsOnDiskDuringTheCountdown) {
  const std::string List = ListOf(2000);
  const Files New = NewOutputs(List);
  TemporaryArea Area;
  PrepareArea(Area, List, true);
  RunningQuarnel Running(Area.Path(), GuardedRun().WithArguments({}));
  for (int Tries = 0; Tries < 3000 && !Has(Running.OutputSoFar(), "Touch any key"); ++Tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(Has(Running.OutputSoFar(), "Touch any key")) << Running.OutputSoFar();
  EXPECT_EQ(OutputsAndLeftovers(Area), New) << "while the minute's wait goes on";
  Running.Signal(SIGTERM);
  Running.Finish();
  EXPECT_EQ(OutputsAndLeftovers(Area), New) << "and a stop then takes nothing away";
}

std::optional<std::string> Attribute(const std::string& Path, const char* Name) {
  std::string Value(4096, '\0');
  const ssize_t Size = getxattr(Path.c_str(), Name, Value.data(), Value.size());
  if (Size < 0) return std::nullopt;
  Value.resize(static_cast<std::size_t>(Size));
  return Value;
}

bool HaveSetfacl() { return std::system("command -v setfacl >/dev/null 2>&1") == 0; }

TEST(WholeOutputs, OwnerModeAclAndAttributesAreCarriedOverAndNeverWidened) {
  if (!HaveSetfacl()) GTEST_SKIP() << "setfacl is not installed (Debian's acl)";
  TemporaryArea Area;
  PrepareArea(Area, "a.txt A file\r\n", true);
  const std::string Listing = Area / "FILES.BBS";
  const std::string Errors = Area / "FILESBBS.ERR";
  ASSERT_EQ(chmod(Listing.c_str(), 0600), 0);
  if (std::system(("setfacl -m u:nobody:r--,g::---,m::rw- " + Listing).c_str()) != 0 ||
      setxattr(Listing.c_str(), "user.note", "kept", 4, 0) != 0)
    GTEST_SKIP() << "this file system takes no ACL or extended attribute";
  ASSERT_EQ(chown(Listing.c_str(), NobodyId, NobodyId), 0);
  // A default ACL of the directory would give the error list a named user
  // that the old file did not have.
  ASSERT_EQ(std::system(("setfacl -d -m u:nobody:rwx " + Area.Path()).c_str()), 0);
  struct stat Before {};
  ASSERT_EQ(stat(Listing.c_str(), &Before), 0);
  const std::optional<std::string> Acl = Attribute(Listing, "system.posix_acl_access");
  ASSERT_TRUE(Acl);

  ASSERT_EQ(RunGuarded(Area.Path()).ExitCode, 0);
  EXPECT_EQ(Area.Read("FILES.BBS"), "a.txt A file\r\n") << "replaced";
  struct stat After {};
  ASSERT_EQ(stat(Listing.c_str(), &After), 0);
  EXPECT_NE(After.st_ino, Before.st_ino) << "by a new file";
  EXPECT_EQ(After.st_mode, Before.st_mode);
  EXPECT_EQ(After.st_uid, NobodyId);
  EXPECT_EQ(After.st_gid, NobodyId);
  EXPECT_EQ(Attribute(Listing, "system.posix_acl_access"), Acl);
  EXPECT_EQ(Attribute(Listing, "user.note"), std::optional<std::string>("kept"));
  EXPECT_EQ(Attribute(Errors, "system.posix_acl_access"), std::nullopt)
      << "the error list had no ACL before";
}

// Directories and file systems where the new file cannot take the output's
// name: the output is written in place, the run ends as it would anyway,
// and nothing is left behind.
TEST(WholeOutputs, WhereNoReplacementCanBeMadeTheOutputIsWrittenInPlace) {
  const std::string List = ListOf(50);
  const Files New = NewOutputs(List);
  {
    SCOPED_TRACE("an append-only directory");
    TemporaryArea Area;
    PrepareArea(Area, List, true);
    if (std::system(("chattr +a " + Area.Path() + " 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << "chattr +a is refused here (needs root and ext2/3/4 or the like)";
    for (int Run = 0; Run < 2; ++Run) EXPECT_EQ(RunGuarded(Area.Path()).ExitCode, 0);
    const Files Found = OutputsAndLeftovers(Area);
    ASSERT_EQ(std::system(("chattr -a " + Area.Path()).c_str()), 0);
    EXPECT_EQ(Found, New);
  }
  {
    SCOPED_TRACE("a file system without a free inode");
    AreaOnSmallDisk Disk(1 << 20, 5);  // the root, the list, a.txt and the two outputs
    if (!Disk.Mounted()) GTEST_SKIP() << Disk.Refusal();
    PrepareArea(Disk.Area(), List, true);
    const GuardedResult Result = RunGuarded(Disk.Area().Path());
    EXPECT_EQ(Result.ExitCode, 0) << Result.Describe();
    EXPECT_EQ(OutputsAndLeftovers(Disk.Area()), New);
  }
  {
    SCOPED_TRACE("planted dot-names");
    TemporaryArea Area;
    PrepareArea(Area, List, true);
    for (int Planted = 0; Planted < 100; ++Planted)
      Area.Write(".quarnel-" + std::to_string(Planted) + ".new", "planted");
    EXPECT_EQ(RunGuarded(Area.Path()).ExitCode, 0);
    Files Found = OutputsAndLeftovers(Area);
    EXPECT_EQ(Found.size(), 102u);
    EXPECT_EQ(Found["FILES.BBS"], New.at("FILES.BBS"));
  }
}

// A full disk, with blocks or with inodes, is 61 whether the new output is
// created or written; a file size limit is the same disk full on the
// failure screen, never the end by SIGXFSZ; a CPU limit is a stop.
TEST(WholeOutputs, LimitsAndAFullDiskEndAsTheProgram) {
  const std::string List = ListOf(20000);
  {
    SCOPED_TRACE("no inode for a new output");
    AreaOnSmallDisk Disk(1 << 20, 4);  // the root, the list, a.txt and one more
    if (!Disk.Mounted()) GTEST_SKIP() << Disk.Refusal();
    PrepareArea(Disk.Area(), List, false);
    const GuardedResult Result = RunGuarded(Disk.Area().Path());
    EXPECT_EQ(Result.ExitCode, 1) << Result.Describe();
    EXPECT_TRUE(Has(Result.Output, " Internal Error 61   Line 1000 ")) << Result.Output;
  }
  {
    SCOPED_TRACE("ulimit -f");
    TemporaryArea Area;
    PrepareArea(Area, List, true);
    const GuardedResult Result =
        RunGuarded(Area.Path(), GuardedRun().Limit(RLIMIT_FSIZE, 64 * 1024));
    EXPECT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, 1) << Result.Describe();
    EXPECT_TRUE(Has(Result.Output, " Internal Error 61   Line 2020 ")) << Result.Output;
    EXPECT_EQ(OutputsAndLeftovers(Area).size(), 2u);
  }
  {
    SCOPED_TRACE("a soft CPU limit");
    TemporaryArea Area;
    PrepareArea(Area, ListOf(1000000), true);  // far more than a second's work
    // prlimit, for a hard limit above the soft one: at the hard one the
    // kernel kills.
    if (std::system("command -v prlimit >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "prlimit is not installed (util-linux)";
    const GuardedResult Result =
        RunGuarded(Area.Path(),
                   GuardedRun().Under({"prlimit", "--cpu=1:60"}).Within(std::chrono::seconds(60)));
    EXPECT_EQ(Result.Signal, SIGXCPU) << Result.Describe();
    EXPECT_EQ(OutputsAndLeftovers(Area), OldOutputs) << "a stop keeps the old outputs";
  }
}

}  // namespace
}  // namespace quarnel
