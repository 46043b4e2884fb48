// The real program's standard error: the line that tells what failed and
// where, the warning for a list of LF line ends, each beside a transcript
// that stays as it was; and what /KEEP leaves after each end of a run.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "tests/binary_fixture.h"
#include "tests/guarded_run_fixture.h"

namespace quarnel {
namespace {

bool Has(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

// Count records naming a.txt, each long enough to wrap, ended as Ends says.
std::string Records(int Count, const std::string& Ends = "\r\n") {
  std::string List;
  for (int I = 0; I < Count; ++I)
    List +=
        "a.txt record " + std::to_string(I) + " of a described file, long enough to wrap" + Ends;
  return List;
}

// The line numbers are the list's own, as an editor counts them: CR LF and
// CR end a line by default, and an LF alone does not; with /LFN any does.
TEST(StandardError, AFailureIsToldInOneLineBesideTheTranscript) {
  const struct {
    const char* Name;
    const char* Mode;
    std::string List;
    const char* Notice;
  } Cases[] = {
      {"a bad name", "/Q",
       "a.txt one\r\n\r\na.txt two\rnotes.txt with an LF\ninside\r\nverylongname.text x\r\n",
       "quarnel: failure 64 (a name that is not an 8.3 name) at line 5 of DESCRIPT.ION: "
       "\"verylongname.text\"\n"},
      {"a path that does not exist", "/Q", "a.txt\r\nnodir\\x.txt\r\n",
       "quarnel: failure 76 (a directory of the path that does not exist) at line 2 of "
       "DESCRIPT.ION: \"nodir\\x.txt\"\n"},
      {"a line too long", "/LFN", "a.txt one\n\na.txt two\r\n" + std::string(40000, 'x') + "\n",
       "quarnel: failure 5 (a line longer than 32,766 characters) at line 4 of DESCRIPT.ION\n"},
      {"no list", "/Q", "", "quarnel: failure 53 (file not found) opening DESCRIPT.ION\n"},
      {"no list in the long-name mode", "/LFN", "",
       "quarnel: failure 53 (file not found) opening DESCRIPT.ION\n"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TemporaryArea Area;
    if (!Case.List.empty()) Area.Write("DESCRIPT.ION", Case.List);
    Area.Write("a.txt", "");
    const GuardedResult Result = RunGuarded(Area.Path(), GuardedRun().WithArguments({Case.Mode}));
    EXPECT_EQ(Result.ExitCode, 1) << Result.Describe();
    EXPECT_EQ(Result.Errors, Case.Notice);
    EXPECT_TRUE(Has(Result.Output, " Internal Error ")) << "the transcript's failure line stays";
    EXPECT_FALSE(Has(Result.Output, "quarnel:")) << "nothing of it in the transcript";
  }
}

// The disk full of a file size limit, in either mode: the line of the list
// whose entry the disk could not take.
TEST(StandardError, AFullDiskNamesTheLineWhoseEntryItRefused) {
  for (const char* Mode : {"/Q", "/LFN"}) {
    SCOPED_TRACE(Mode);
    TemporaryArea Area;
    const int Count = 20000;
    Area.Write("DESCRIPT.ION", Records(Count));
    Area.Write("a.txt", "");
    const GuardedResult Result =
        RunGuarded(Area.Path(), GuardedRun().WithArguments({Mode}).Limit(RLIMIT_FSIZE, 64 * 1024));
    ASSERT_EQ(Result.ExitCode, 1) << Result.Describe();
    std::smatch Found;
    ASSERT_TRUE(std::regex_match(Result.Errors, Found,
                                 std::regex("quarnel: failure 61 \\(disk full\\) at line ([0-9]+) "
                                            "of DESCRIPT\\.ION, writing FILES\\.BBS\n")))
        << Result.Errors;
    // Up to that line the entries make more than the limit, and the lines
    // before it fit what was written.
    const int Line = std::stoi(Found[1]);
    const std::size_t Entry = Records(1).size() + 13;  // wrapped once: 13 spaces more
    EXPECT_GT(static_cast<std::size_t>(Line) * Entry, 64u * 1024u) << Line;
    EXPECT_LE(Area.Read("FILES.BBS").size(), static_cast<std::size_t>(Line) * Entry) << Line;
  }
}

// Where the screen is drawn, a line on the same terminal would break into
// it: the screen says it, and the terminal gets nothing else.
TEST(StandardError, NothingBreaksIntoTheScreenOnATerminal) {
  TemporaryArea Area;
  Area.Write("DESCRIPT.ION", "a.txt one\r\nverylongname.text x\r\n");
  Area.Write("a.txt", "");
  RunningQuarnel Running(Area.Path(), GuardedRun()
                                          .Setting("TERM=xterm")
                                          .Setting("LC_ALL=C.UTF-8")
                                          .OnTerminal()
                                          .Within(std::chrono::seconds(30)));
  for (int Tries = 0; Tries < 10000 && !Has(Running.OutputSoFar(), "<Return>"); ++Tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Running.Type("x");
  const GuardedResult Result = Running.Finish();
  EXPECT_EQ(Result.ExitCode, 1) << Result.Describe();
  EXPECT_TRUE(Has(Result.Output, "Internal Error")) << Result.Output;
  EXPECT_FALSE(Has(Result.Output, "quarnel: failure")) << Result.Output;
}

TEST(StandardError, AListOfLineFeedsReadAsOneRecordIsTold) {
  const std::string Warning =
      "quarnel: DESCRIPT.ION has LF line ends only and was read as one record; /LFN reads it "
      "line by line\n";
  const struct {
    const char* Mode;
    std::string List;
    bool Warned;
  } Cases[] = {{"/Q", Records(3, "\n"), true},
               {"/LFN", Records(3, "\n"), false},
               {"/Q", Records(3, "\r\n"), false},
               {"/Q", Records(1, "\r\n") + Records(2, "\n"), false}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Mode) + " " + testing::PrintToString(Case.List.substr(0, 60)));
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", Case.List);
    Area.Write("a.txt", "");
    const GuardedResult Result = RunGuarded(Area.Path(), GuardedRun().WithArguments({Case.Mode}));
    EXPECT_EQ(Result.ExitCode, 0) << Result.Describe();
    EXPECT_EQ(Result.Errors, Case.Warned ? Warning : "");
    EXPECT_FALSE(Has(Result.Output, "quarnel:"));
  }
}

const std::string OldListing = "old listing\r\n";
const std::string OldErrors = "old errors\r\n";

std::set<std::string> Entries(const TemporaryArea& Area) {
  std::set<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(Area.Path()))
    Names.insert(Entry.path().filename().string());
  return Names;
}

// With /KEEP a failure and a break before the listing is complete leave the
// old outputs whole and nothing beside them; a complete run its own.
TEST(Keep, AFailureOrABreakKeepsTheOldOutputsWhole) {
  const std::string Failing = Records(50) + "verylongname.text x\r\n";
  const std::string Long = Records(300000);  // some 20 MB: a break comes midway
  const struct {
    const char* Name;
    const char* Mode;
    std::string List;
    bool Break;
    int ExitCode;
    bool OldKept;
  } Cases[] = {
      {"the failure screen", "/Q", Failing, false, 1, true},
      {"the failure screen, long names", "/LFN", Records(50, "\n") + std::string(40000, 'x'), false,
       1, true},
      {"a break", "/Q", Long, true, 130, true},
      {"a complete run", "/Q", Records(50) + "gone.zip\r\n", false, 0, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", Case.List);
    Area.Write("a.txt", "");
    Area.Write("FILES.BBS", OldListing);
    Area.Write("FILESBBS.ERR", OldErrors);
    RunningQuarnel Running(
        Area.Path(),
        GuardedRun().WithArguments({Case.Mode, "/KEEP"}).Within(std::chrono::seconds(60)));
    if (Case.Break) {
      for (int Tries = 0; Tries < 3000 && !Has(Running.OutputSoFar(), "Validated."); ++Tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Running.Signal(SIGINT);
    }
    const GuardedResult Result = Running.Finish();
    ASSERT_FALSE(Result.TimedOut);
    if (Case.Break && Has(Result.Output, "Total Records processed"))
      continue;  // a machine fast enough to finish first: nothing to judge
    EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Result.Describe();
    EXPECT_EQ(Area.Read("FILES.BBS") == OldListing, Case.OldKept);
    EXPECT_EQ(Area.Read("FILESBBS.ERR") == OldErrors, Case.OldKept);
    EXPECT_EQ(Entries(Area),
              (std::set<std::string>{"DESCRIPT.ION", "a.txt", "FILES.BBS", "FILESBBS.ERR"}))
        << "nothing left behind";
  }
}

}  // namespace
}  // namespace quarnel
