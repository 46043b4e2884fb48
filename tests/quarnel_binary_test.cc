// The real program on the real disk: what a sysop sees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/binary_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

bool Has(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

// The list, the files on disk and the old listing each spell names in a case of their own; all
// three names must still be found, and the run must write into the existing files.bbs.
TEST(QuarnelBinary, MatchesHostNamesWhateverTheirCase) {
  TemporaryArea Area;
  Area.Write("descript.ion", "readme.txt Read me first\r\nTOOLS.ZIP\r\nNews.Txt\r\n");
  Area.Write("ReadMe.TXT", "");
  Area.Write("tools.zip", "");
  Area.Write("news.txt", "");
  Area.Write("files.bbs", "old listing\r\n");
  const BinaryResult Result = RunQuarnel(Area.Path());
  EXPECT_EQ(Result.ExitCode, 0) << Result.StandardOutput;
  // A line with a description is copied as it was written, while a bare name comes out in
  // capitals: News.Txt becomes NEWS.TXT.
  EXPECT_EQ(Area.Read("files.bbs"), "readme.txt Read me first\r\nTOOLS.ZIP\r\nNEWS.TXT\r\n");
  EXPECT_FALSE(Area.Exists("FILES.BBS")) << "the lower-case listing is reused, not doubled";
  EXPECT_EQ(Area.Read("FILESBBS.ERR"), "");
  EXPECT_TRUE(Has(Result.StandardOutput, "README.TXT Validated.\n"));
  EXPECT_TRUE(Has(Result.StandardOutput, "Total Records processed =  3\n"));
}

// The directory and the missing file each cost one line in FILESBBS.ERR, without their
// descriptions, and the exit code stays 0. Opening a FIFO for reading would wait for a writer, so
// this test would hang if the program probed it that way.
TEST(QuarnelBinary, ReportsMissingFilesAndSubdirectoriesAndGoesOn) {
  TemporaryArea Area;
  fs::create_directory(Area / "sub");
  Area.Write("DESCRIPT.ION", "sub a directory\r\nmissing.zip gone\r\nfifo\r\nlast.txt\r\n");
  ASSERT_EQ(mkfifo((Area / "fifo").c_str(), 0644), 0);
  Area.Write("last.txt", "");
  const BinaryResult Result = RunQuarnel(Area.Path());
  EXPECT_EQ(Result.ExitCode, 0) << Result.StandardOutput;
  EXPECT_EQ(Area.Read("FILESBBS.ERR"), "SUB not found\r\nMISSING.ZIP not found\r\n");
  EXPECT_EQ(Area.Read("FILES.BBS"), "FIFO\r\nLAST.TXT\r\n") << "a FIFO is probed without hanging";
}

TEST(QuarnelBinary, ANameThatCannotBeProbedEndsWithTheFailureScreen) {
  // Code 76 answers a path through a directory that does not exist or through a plain file, 64 a
  // wildcard, and 55 the listing that the run itself is writing.
  const struct {
    const char* Line;
    const char* FailureLine;
  } Cases[] = {
      {"nodir\\x.txt a", " \xE2\x88\x9E Internal Error 76   Line 2010   Dev 0   <Return>==="},
      {"*.ZIP all archives", " \xE2\x88\x9E Internal Error 64   Line 2010   Dev 0   <Return>==="},
      {".\\FILES.BBS x", " \xE2\x88\x9E Internal Error 55   Line 2010   Dev 0   <Return>==="},
      {"last.txt\\x", " \xE2\x88\x9E Internal Error 76   Line 2010   Dev 0   <Return>==="},
  };
  for (const auto& Case : Cases) {
    TemporaryArea Area;
    // The bad line stands between two good ones: the first must survive in FILES.BBS, and the last
    // must be absent, since the run stops at the failure.
    Area.Write("DESCRIPT.ION",
               std::string("last.txt first\r\n") + Case.Line + "\r\nlast.txt never\r\n");
    Area.Write("last.txt", "");
    const BinaryResult Result = RunQuarnel(Area.Path());
    EXPECT_EQ(Result.ExitCode, 1) << Case.Line;
    EXPECT_TRUE(Has(Result.StandardOutput, Case.FailureLine)) << Result.StandardOutput;
    EXPECT_EQ(Area.Read("FILES.BBS"), "last.txt first\r\n") << Case.Line;
  }
}

// With no DESCRIPT.ION the run fails before it creates either output, yet it still prints the
// closing totals and ends by itself.
TEST(QuarnelBinary, AMissingListFinishesWithoutAKeyboard) {
  TemporaryArea Area;
  const BinaryResult Result = RunQuarnel(Area.Path());
  EXPECT_EQ(Result.ExitCode, 1);
  EXPECT_TRUE(Has(Result.StandardOutput, " Internal Error 53   Line 1000   Dev 0   <Return>===\n"));
  EXPECT_TRUE(Has(Result.StandardOutput, "Errors (see FILESBBS.ERR) =  0\n"));
  EXPECT_FALSE(Area.Exists("FILES.BBS"));
  EXPECT_FALSE(Area.Exists("FILESBBS.ERR"));
}

TEST(QuarnelBinary, ReadOnlyOutputsAreNotTouched) {
  {
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", "a.txt\r\n");
    Area.Write("FILES.BBS", "kept\r\n");
    chmod((Area / "FILES.BBS").c_str(), 0444);
    // The refused listing stops the run before FILESBBS.ERR is created, so the area holds no new
    // file.
    EXPECT_EQ(RunQuarnel(Area.Path()).ExitCode, 1);
    EXPECT_EQ(Area.Read("FILES.BBS"), "kept\r\n");
    EXPECT_FALSE(Area.Exists("FILESBBS.ERR"));
  }
  {
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", "a.txt\r\n");
    Area.Write("FILES.BBS", "emptied\r\n");
    Area.Write("FILESBBS.ERR", "kept\r\n");
    chmod((Area / "FILESBBS.ERR").c_str(), 0444);
    const BinaryResult Result = RunQuarnel(Area.Path());
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_TRUE(Has(Result.StandardOutput, " Internal Error 75   Line 1000 "))
        << Result.StandardOutput;
    // The listing is already emptied when the error file is refused, which pins the order of
    // opening: FILES.BBS first, then FILESBBS.ERR.
    EXPECT_EQ(Area.Read("FILES.BBS"), "");
    EXPECT_EQ(Area.Read("FILESBBS.ERR"), "kept\r\n");
  }
}

TEST(QuarnelBinary, AFullDiskIsReportedWhereItSurfaces) {
  {  // the buffer fills during the conversion
    AreaOnSmallDisk Disk(256 * 1024);
    // GTEST_SKIP returns from the whole test, so the second half is not tried either.
    if (!Disk.Mounted()) GTEST_SKIP() << Disk.Refusal();
    const TemporaryArea& Area = Disk.Area();
    std::string List;
    // 3000 lines of 32 to 35 bytes make 103890 bytes, which fit on the 256 KiB disk but are too
    // many for the output to wait in memory until the closing.
    for (int I = 0; I < 3000; ++I)
      List += "a.txt a described file, line " + std::to_string(I) + "\r\n";
    Area.Write("DESCRIPT.ION", List);
    Area.Write("a.txt", "");
    // The disk is filled after the input files are written, since they need room on it themselves.
    Disk.LeaveFree(0);
    const BinaryResult Result = RunQuarnel(Area.Path());
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_TRUE(Has(Result.StandardOutput, " Internal Error 61   Line 2020   Dev 0   <Return>==="))
        << Result.StandardOutput;
  }
  {  // a small listing meets the full disk at the closing
    AreaOnSmallDisk Disk(64 * 1024);
    const TemporaryArea& Area = Disk.Area();
    Area.Write("DESCRIPT.ION", "a.txt\r\n");
    Area.Write("a.txt", "");
    Disk.LeaveFree(0);
    const BinaryResult Result = RunQuarnel(Area.Path());
    // The single short line stays in the buffer until the file is closed, so the failure surfaces
    // there, with another message and with 255 instead of 1.
    EXPECT_EQ(Result.ExitCode, 255);
    EXPECT_TRUE(Has(Result.StandardOutput,
                    "\r\nDisk full in line 14465 of module QUARNEL  at address 3881:003D\r\n"))
        << Result.StandardOutput;
  }
}

// A user asking for help gets it, and the area is left alone; any other
// tail is a run that skips the countdown.
TEST(QuarnelBinary, HelpAndVersionAreAnsweredWithoutTouchingTheArea) {
  // Help is answered when it is the one argument and spelled exactly: --help followed by /Q is a
  // run, and so is -H, although -h is not.
  const struct {
    std::vector<std::string> Arguments;
    const char* Begins;  // nullptr: a run
  } Cases[] = {
      {{"--help"}, "Usage: quarnel [/Q] [/LFN] [/KEEP] [--for=NAME]\n"},
      {{"-h"}, "Usage: quarnel [/Q] [/LFN] [/KEEP] [--for=NAME]\n"},
      {{"/?"}, "Usage: quarnel [/Q] [/LFN] [/KEEP] [--for=NAME]\n"},
      {{"--version"}, "quarnel " QUARNEL_RELEASE "\n"},
      {{"--help", "/Q"}, nullptr},
      {{"-H"}, nullptr},
      {{"/Q"}, nullptr},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Arguments.front());
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", "a.txt listed\r\n");
    Area.Write("a.txt", "");
    Area.Write("FILES.BBS", "old listing\r\n");
    const BinaryResult Result = RunQuarnel(Area.Path(), Case.Arguments);
    EXPECT_EQ(Result.ExitCode, 0) << Result.StandardOutput;
    // The old listing tells the two outcomes apart, as both exit with 0: a run replaces it, an
    // answer leaves it as it was.
    if (Case.Begins == nullptr) {
      EXPECT_EQ(Area.Read("FILES.BBS"), "a.txt listed\r\n");
      continue;
    }
    // rfind with position 0 can match at the very start alone, so this asks whether the output
    // begins with the text.
    EXPECT_EQ(Result.StandardOutput.rfind(Case.Begins, 0), 0u) << Result.StandardOutput;
    EXPECT_EQ(Area.Read("FILES.BBS"), "old listing\r\n");
    EXPECT_FALSE(Area.Exists("FILESBBS.ERR"));
  }
}

TEST(QuarnelBinary, TheLongNameModeListsTodaysListsAsTheAreaSpellsThem) {
  TemporaryArea Area;
  fs::create_directory(Area / "Docs");
  // The list mixes what the mode must cope with: a byte order mark, quoted names, a tab before the
  // description, line ends without \r, and a written-out \n that becomes an indented line of its
  // own. The trailing bytes \x04\xC2 must not reach the listing.
  Area.Write("DESCRIPT.ION",
             "\xEF\xBB\xBF\"Common.WindowList.lua\" Window list\n"
             "docs\\guide.HTML The guide\\nof the area\x04\xC2\n"
             "LICENSE.html\tThe licence\n"
             "\"Read Me.txt\" x\n"
             "../outside.txt\n"
             "gone.txt\n");
  Area.Write("Common.WindowList.lua", "");
  Area.Write("Docs/Guide.html", "");
  Area.Write("LICENSE.html", "");
  const BinaryResult Result = RunQuarnel(Area.Path(), {"/LFN", "/Q"});
  EXPECT_EQ(Result.ExitCode, 0) << Result.StandardOutput;
  // Names take the spelling found on disk, in the directory part too: docs\guide.HTML is listed as
  // Docs\Guide.html.
  EXPECT_EQ(Area.Read("FILES.BBS"),
            "Common.WindowList.lua Window list\r\nDocs\\Guide.html The guide\r\n"
            "             of the area\r\nLICENSE.html The licence\r\n");
  // A name with a space is refused although the file exists, and a path that leads out of the area
  // is refused as invalid. Neither these nor the missing file change the exit code.
  EXPECT_EQ(Area.Read("FILESBBS.ERR"),
            "\"Read Me.txt\" has a space in its name\r\n../outside.txt\r\n^ invalid data\r\n"
            "gone.txt not found\r\n");
  EXPECT_TRUE(Has(Result.StandardOutput, "Docs\\Guide.html Validated.\n"));
}

}  // namespace
}  // namespace quarnel
