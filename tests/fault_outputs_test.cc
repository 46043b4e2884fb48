// Outputs that cannot be written, on the real program and the real disk:
// a disk filling under the listing or the error list, outputs taken by
// other kinds of file, a read-only file system, what an ordinary user may
// not touch. Each run ends with a clear code, with every line written
// before the fault on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/binary_fixture.h"
#include "tests/fault_fixture.h"
#include "tests/guarded_run_fixture.h"
#include "tests/text_check_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// The failure line of the transcript, as far as the code and the location.
std::string FailureLine(int Code, int Location) {
  return " \xE2\x88\x9E Internal Error " + std::to_string(Code) + "   Line " +
         std::to_string(Location) + " ";
}

TEST(Fault, AFullDiskKeepsEveryLineWrittenBeforeIt) {
  // No missing files: the error list stays empty and is closed without
  // trouble on the full disk.
  const std::string List = LongList(3000, 0, false);  // a listing of about 200 KB
  const Outputs Full = UndisturbedRun(List);
  ASSERT_GT(Full.Listing.size(), 150000u);
  const struct {
    std::size_t Free;
    bool Short;  // the list of a few records: all of it waits in the buffer
    int ExitCode;
    const char* Seen;
  } Cases[] = {
      {0, false, 1, " Internal Error 61   Line 2020   Dev 0   <Return>==="},
      {40 * 1024, false, 1, " Internal Error 61   Line 2020   Dev 0   <Return>==="},
      {100 * 1024, false, 1, " Internal Error 61   Line 2020   Dev 0   <Return>==="},
      {0, true, 255, "\r\nDisk full in line 14465 of module QUARNEL  at address 3881:003D\r\n"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.Free) + (Case.Short ? " short" : ""));
    AreaOnSmallDisk Disk(512 * 1024);
    if (!Disk.Mounted()) GTEST_SKIP() << Disk.Refusal();
    const std::string ThisList = Case.Short ? LongList(40, 0, false) : List;
    Disk.Area().Write("DESCRIPT.ION", ThisList);
    Disk.Area().Write("a.txt", "");
    Disk.LeaveFree(Case.Free);
    const GuardedResult Result = RunGuarded(Disk.Area().Path());
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Result.Describe();
    EXPECT_TRUE(Has(Result.Output, Case.Seen)) << Result.Output;
    const std::string Listing = Disk.Area().Read("FILES.BBS");
    const std::string Expected = Case.Short ? UndisturbedRun(ThisList).Listing : Full.Listing;
    EXPECT_TRUE(IsPrefix(Listing, Expected)) << "the listing is the start of the full one";
    EXPECT_LT(Listing.size(), Expected.size());
    if (Case.Free >= 64 * 1024) {
      EXPECT_GE(Listing.size(), 64u * 1024) << "the first block is on disk";
    }
  }
}

TEST(Fault, AFullDiskUnderTheErrorList) {
  std::string Missing;
  std::string Invalid;
  for (int I = 0; I < 4000; ++I) {
    Missing +=
        "a.txt listed " + std::to_string(I) + "\r\ngone" + std::to_string(I % 100) + ".zip\r\n";
    Invalid += "   an invalid line number " + std::to_string(I) + "\r\n";
  }
  const struct {
    const char* Name;
    std::string List;
    int ExitCode;
    const char* Seen;
  } Cases[] = {
      // The missing-file entries fill the buffer while the handler is busy.
      {"missing files", Missing, 255, "\r\nDisk full in line 2020 of module QUARNEL  at address "},
      {"invalid lines", Invalid, 1, " Internal Error 61   Line 2020   Dev 0   <Return>==="},
      {"at the closing", "gone.zip\r\n", 255,
       "\r\nDisk full in line 14465 of module QUARNEL  at address "},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    AreaOnSmallDisk Disk(256 * 1024);
    if (!Disk.Mounted()) GTEST_SKIP() << Disk.Refusal();
    const TemporaryArea& Area = Disk.Area();
    Area.Write("DESCRIPT.ION", Case.List);
    Area.Write("a.txt", "");
    // The listing stays below its buffer's size in each case, so only the
    // error list meets the full disk before the closing.
    Disk.LeaveFree(0);
    const GuardedResult Result = RunGuarded(Area.Path());
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, Case.ExitCode);
    EXPECT_TRUE(Has(Result.Output, Case.Seen)) << Result.Output;
    EXPECT_TRUE(IsPrefix(Area.Read("FILES.BBS"), UndisturbedRun(Case.List).Listing));
  }
}

TEST(Fault, OutputsThatCannotBeWrittenEndTheConversionAtTheOpenings) {
  const struct {
    const char* Name;
    const char* Output;
    void (*Make)(const std::string& Path);
    int Code;
  } Cases[] = {
      {"a directory as the listing", "FILES.BBS",
       [](const std::string& P) { fs::create_directory(P); }, 75},
      {"a directory as the error list", "FILESBBS.ERR",
       [](const std::string& P) { fs::create_directory(P); }, 75},
      {"a FIFO as the listing", "FILES.BBS",
       [](const std::string& P) { ASSERT_EQ(mkfifo(P.c_str(), 0644), 0); }, 75},
      {"a FIFO as the error list", "FILESBBS.ERR",
       [](const std::string& P) { ASSERT_EQ(mkfifo(P.c_str(), 0644), 0); }, 75},
      {"a socket as the listing", "FILES.BBS", MakeSocket, 75},
      {"a dangling link as the listing", "FILES.BBS",
       [](const std::string& P) { fs::create_symlink("nowhere/at/all", P); }, 75},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", "a.txt listed\r\n");
    Area.Write("a.txt", "");
    Case.Make(Area / Case.Output);
    const GuardedResult Result =
        RunGuarded(Area.Path(), GuardedRun().Within(std::chrono::seconds(10)));
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_TRUE(Has(Result.Output, FailureLine(Case.Code, 1000))) << Result.Output;
    if (std::string(Case.Output) == "FILESBBS.ERR") {
      EXPECT_EQ(Area.Read("FILES.BBS"), "") << "the listing was emptied";
    }
  }
}

TEST(Fault, AReadOnlyFileSystemIsAWriteProtectedDisk) {
  AreaOnSmallDisk Disk(64 * 1024);
  if (!Disk.Mounted()) GTEST_SKIP() << Disk.Refusal();
  Disk.Area().Write("DESCRIPT.ION", "a.txt listed\r\n");
  Disk.Area().Write("a.txt", "");
  Disk.Area().Write("FILES.BBS", "kept\r\n");
  ASSERT_TRUE(Disk.MakeReadOnly()) << std::strerror(errno);
  const GuardedResult Result = RunGuarded(Disk.Area().Path());
  ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
  EXPECT_EQ(Result.ExitCode, 1);
  EXPECT_TRUE(Has(Result.Output, " Internal Error 70   Line 1000   Dev 0  C: <Return>==="))
      << Result.Output;
  EXPECT_EQ(Disk.Area().Read("FILES.BBS"), "kept\r\n");
}

// An area that the ordinary user owns, with the files Setup makes as root.
void GiveToNobody(const TemporaryArea& Area) {
  for (const auto& Entry : fs::recursive_directory_iterator(Area.Path()))
    lchown(Entry.path().c_str(), NobodyId, NobodyId);
  ASSERT_EQ(chown(Area.Path().c_str(), NobodyId, NobodyId), 0);
}

TEST(Fault, WhatAnOrdinaryUserMayNotReadOrWrite) {
  if (!RunningAsRoot())
    GTEST_SKIP() << "the tests run as an ordinary user: they cannot take another user's part";
  const struct {
    const char* Name;
    void (*Setup)(const TemporaryArea& Area);
    int ExitCode;
    const char* Seen;
    const char* Errors;  // the error list afterwards
  } Cases[] = {
      {"a directory without write permission",
       [](const TemporaryArea& A) { chmod(A.Path().c_str(), 0555); }, 1,
       " Internal Error 75   Line 1000 ", nullptr},
      // Found, but its listing is refused: access denied, not path not found.
      {"a directory that may be entered but not listed",
       [](const TemporaryArea& A) { chmod(A.Path().c_str(), 0300); }, 1,
       " Internal Error 75   Line 1000 ", nullptr},
      {"a listing of another user",
       [](const TemporaryArea& A) {
         A.Write("FILES.BBS", "kept\r\n");
         chown((A / "FILES.BBS").c_str(), 0, 0);
       },
       1, " Internal Error 75   Line 1000 ", nullptr},
      {"an error list of another user",
       [](const TemporaryArea& A) {
         A.Write("FILESBBS.ERR", "kept\r\n");
         chown((A / "FILESBBS.ERR").c_str(), 0, 0);
       },
       1, " Internal Error 75   Line 1000 ", "kept\r\n"},
      {"an unreadable list", [](const TemporaryArea& A) { chmod((A / "DESCRIPT.ION").c_str(), 0); },
       1, " Internal Error 75   Line 1000 ", nullptr},
      {"an unreadable listed file", [](const TemporaryArea& A) { chmod((A / "a.txt").c_str(), 0); },
       0, "Errors (see FILESBBS.ERR) =  1", "A.TXT not found\r\n"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", "a.txt listed\r\n");
    Area.Write("a.txt", "");
    GiveToNobody(Area);
    Case.Setup(Area);
    const GuardedResult Result = RunGuarded(Area.Path(), GuardedRun().As(NobodyId));
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, Case.ExitCode);
    EXPECT_TRUE(Has(Result.Output, Case.Seen)) << Result.Output;
    if (Case.Errors) {
      EXPECT_EQ(Area.Read("FILESBBS.ERR"), Case.Errors);
    }
  }
}

// The second output's naming refused (strace makes the call fail): the
// first output gets its old file back, so the two stay one run's; an old
// listing beside a new error list, or the other way round.
TEST(Fault, ASecondNameRefusedGivesTheFirstItsOldOneBack) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace";
  const struct {
    const char* Refused;
    bool OldErrorList;  // else FILESBBS.ERR is new, and linked to its name
  } Cases[] = {
      {"inject=renameat2:error=EIO:when=2", true},
      {"inject=renameat2:error=EROFS:when=2", true},
      // Both ways of linking a nameless file refused.
      {"inject=linkat:error=EIO:when=2+", false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Refused);
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", "a.txt here\r\ngone.zip missing\r\n");
    Area.Write("a.txt", "");
    Area.Write("FILES.BBS", OldOutputs.at("FILES.BBS"));
    if (Case.OldErrorList) Area.Write("FILESBBS.ERR", OldOutputs.at("FILESBBS.ERR"));
    const GuardedResult Result = RunGuarded(
        Area.Path(),
        GuardedRun().Under({"strace", "-f", "-qq", "-o", "/dev/null", "-e", Case.Refused}));
    EXPECT_EQ(Result.ExitCode, 255) << Result.Describe();
    EXPECT_TRUE(Has(Result.Output, " in line 14465 of module QUARNEL")) << Result.Output;
    EXPECT_EQ(Area.Read("FILES.BBS"), OldOutputs.at("FILES.BBS"));
    EXPECT_EQ(fs::exists(fs::path(Area.Path()) / "FILESBBS.ERR"), Case.OldErrorList);
    if (Case.OldErrorList) {
      EXPECT_EQ(Area.Read("FILESBBS.ERR"), OldOutputs.at("FILESBBS.ERR"));
    }
    std::size_t Names = 0;
    for ([[maybe_unused]] const auto& Entry : fs::directory_iterator(Area.Path())) ++Names;
    EXPECT_EQ(Names, Case.OldErrorList ? 4u : 3u) << "nothing left beside them";
  }
}

// Standard output that cannot take the transcript (a full disk, a reader
// gone): said once on standard error, and the run ends as its own.
TEST(Fault, ATranscriptThatCannotBeWrittenIsSaidOnceOnStandardError) {
  const struct {
    const char* Where;
    std::vector<std::string> Shell;
    const char* Reason;
  } Cases[] = {
      {"a full disk", {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full"}, "No space left on device"},
      {"a reader gone",
       {"bash", "-c", "set -o pipefail; { sleep 0.2; exec \"$0\" \"$@\"; } | true"},
       "Broken pipe"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Where);
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", LongList(50));
    Area.Write("a.txt", "");
    const GuardedResult Result = RunGuarded(Area.Path(), GuardedRun().Under(Case.Shell));
    EXPECT_EQ(Result.ExitCode, 0) << Result.Describe();
    EXPECT_EQ(Result.Errors, std::string("quarnel: standard output cannot take the transcript: ") +
                                 Case.Reason + "\n");
    EXPECT_EQ(Area.Read("FILES.BBS"), UndisturbedRun(LongList(50)).Listing);
  }
}

}  // namespace
}  // namespace quarnel
