// What a run tells on standard error: the line of a failure that ends the
// conversion, and the warning for a list read as one record.
#include "conversion/standard_error_notices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/run_fixture.h"

namespace quarnel {
namespace {

using namespace std::string_literals;

const std::string Described = "readme.txt A description longer than the write buffer";

TEST(StandardErrorNotices, AFailureSaysWhatAndWhereInEitherMode) {
  const struct {
    const char* Name;
    const char* Tail;
    std::string List;
    std::function<void(RunFixture&)> Arrange;
    int ExitCode;
    std::string Notice;
  } Cases[] = {
      {"a name that breaks the name form", "/Q",
       TextLines({"readme.txt a", "", "LONGFILENAME.TXT x"}), [](RunFixture&) {},
       ExitCode::ConversionFailed,
       "quarnel: failure 64 (a name that is not an 8.3 name) at line 3 of DESCRIPT.ION: "
       "\"LONGFILENAME.TXT\"\n"},
      {"a device error at a probe", "/Q", TextLines({"readme.txt", "bad.txt about it"}),
       [](RunFixture& Run) { Run.Files.FailOpen("BAD.TXT", FailureCode::DeviceIoError); },
       ExitCode::ConversionFailed,
       "quarnel: failure 57 (a device I/O error) at line 2 of DESCRIPT.ION: \"bad.txt\"\n"},
      {"a device error at a lookup", "/LFN", "\nsub/Bad.txt about it\n",
       [](RunFixture& Run) { Run.LongNames.FailWith(FailureCode::DeviceIoError); },
       ExitCode::ConversionFailed,
       "quarnel: failure 57 (a device I/O error) at line 2 of DESCRIPT.ION: \"sub/Bad.txt\"\n"},
      {"a full disk under the listing", "/Q", TextLines({"", Described}),
       [](RunFixture& Run) { Run.Files.FailWritesAfter("FILES.BBS", 0, FailureCode::DiskFull); },
       ExitCode::ConversionFailed,
       "quarnel: failure 61 (disk full) at line 2 of DESCRIPT.ION, writing FILES.BBS\n"},
      {"a full disk under the long-name listing", "/LFN", "\n" + Described + "\n",
       [](RunFixture& Run) { Run.Files.FailWritesAfter("FILES.BBS", 0, FailureCode::DiskFull); },
       ExitCode::ConversionFailed,
       "quarnel: failure 61 (disk full) at line 2 of DESCRIPT.ION, writing FILES.BBS\n"},
      {"a full disk under the error list", "/Q", TextLines({"", "  an indented line, no name"}),
       [](RunFixture& Run) { Run.Files.FailWritesAfter("FILESBBS.ERR", 0, FailureCode::DiskFull); },
       ExitCode::ConversionFailed,
       "quarnel: failure 61 (disk full) at line 2 of DESCRIPT.ION, writing FILESBBS.ERR\n"},
      {"a full disk as a missing file is reported", "/LFN", "readme.txt\nmissing.txt gone\n",
       [](RunFixture& Run) { Run.Files.FailWritesAfter("FILESBBS.ERR", 0, FailureCode::DiskFull); },
       ExitCode::PlainFailureReport,
       "quarnel: failure 61 (disk full) at line 2 of DESCRIPT.ION, writing FILESBBS.ERR\n"},
      {"a line too long", "/Q", TextLines({"readme.txt", std::string(32767, 'x')}),
       [](RunFixture&) {}, ExitCode::ConversionFailed,
       "quarnel: failure 5 (a line longer than 32,766 characters) at line 2 of DESCRIPT.ION\n"},
      {"no list",
       "/Q",
       {},
       [](RunFixture& Run) { Run.Files.FailOpen("DESCRIPT.ION", FailureCode::FileNotFound); },
       ExitCode::ConversionFailed,
       "quarnel: failure 53 (file not found) opening DESCRIPT.ION\n"},
      {"no list in the long-name mode",
       "/LFN",
       {},
       [](RunFixture& Run) { Run.Files.FailOpen("DESCRIPT.ION", FailureCode::FileNotFound); },
       ExitCode::ConversionFailed,
       "quarnel: failure 53 (file not found) opening DESCRIPT.ION\n"},
      {"an error list that cannot be written", "/Q", TextLines({"readme.txt"}),
       [](RunFixture& Run) { Run.Files.SetReadOnly("FILESBBS.ERR"); }, ExitCode::ConversionFailed,
       "quarnel: failure 75 (access denied) opening FILESBBS.ERR\n"},
      {"a full disk as the outputs are completed", "/Q", TextLines({"readme.txt"}),
       [](RunFixture& Run) { Run.Files.FailWritesAfter("FILESBBS.ERR", 0, FailureCode::DiskFull); },
       ExitCode::Success, ""},
      {"a full disk as the listing is completed", "/Q", TextLines({"readme.txt"}),
       [](RunFixture& Run) { Run.Files.FailWritesAfter("FILES.BBS", 0, FailureCode::DiskFull); },
       ExitCode::PlainFailureReport,
       "quarnel: failure 61 (disk full) at the end, as FILES.BBS and FILESBBS.ERR were "
       "completed\n"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    RunFixture Run(16);
    Run.Host.Tail = Case.Tail;
    if (!Case.List.empty()) Run.Files.AddFile("DESCRIPT.ION", Case.List);
    Run.Files.AddFile("README.TXT", "");
    Run.LongNames.AddFile("readme.txt");
    Case.Arrange(Run);
    EXPECT_EQ(Run.RunProgram(), Case.ExitCode);
    EXPECT_EQ(Run.Host.StandardError, Case.Notice);
  }
}

// A line on standard error would break into a screen drawn on the terminal
// that standard error is as a rule; anywhere else it is given.
TEST(StandardErrorNotices, AreGivenUnlessTheScreenAndStandardErrorAreTerminals) {
  const struct {
    bool ScreenRedirected;
    bool ErrorsOnTerminal;
    bool Given;
  } Cases[] = {{true, true, true}, {true, false, true}, {false, false, true}, {false, true, false}};
  for (const auto& Case : Cases) {
    RunFixture Run(512, Case.ScreenRedirected);
    Run.Host.ErrorsOnTerminal = Case.ErrorsOnTerminal;
    Run.Keys.Keys.push_back("x");  // for the failure screen drawn on a terminal
    EXPECT_EQ(Run.RunProgram(), ExitCode::ConversionFailed);
    EXPECT_EQ(Run.Host.StandardError.empty(), !Case.Given)
        << "screen redirected " << Case.ScreenRedirected << ", standard error a terminal "
        << Case.ErrorsOnTerminal;
  }
}

// Read by the rules that only a CR ends a line, a list of LF line ends is
// one record; the run is as before, and standard error says why.
TEST(StandardErrorNotices, AListReadAsOneRecordOfLineFeedsIsTold) {
  const std::string Warning =
      "quarnel: DESCRIPT.ION has LF line ends only and was read as one record; /LFN reads it "
      "line by line\n";
  const struct {
    std::string List;
    const char* Tail;
    bool Warned;
  } Cases[] = {
      {"readme.txt one\nreadme.txt two\n", "/Q", true},
      {"readme.txt one\nreadme.txt two", "/Q", true},
      {"readme.txt one\n\x1A"
       "more\r\n",
       "/Q", true},
      {"readme.txt one\nreadme.txt two\n", "/LFN", false},
      {"readme.txt one\r\nreadme.txt two\n", "/Q", false},
      {"readme.txt one", "/Q", false},
      {"readme.txt one\r", "/Q", false},
  };
  for (const auto& Case : Cases) {
    RunFixture Run;
    Run.Host.Tail = Case.Tail;
    Run.Files.AddFile("DESCRIPT.ION", Case.List);
    Run.Files.AddFile("README.TXT", "");
    Run.LongNames.AddFile("readme.txt");
    EXPECT_EQ(Run.RunProgram(), ExitCode::Success) << testing::PrintToString(Case.List);
    EXPECT_EQ(Run.Host.StandardError, Case.Warned ? Warning : "")
        << testing::PrintToString(Case.List) << " " << Case.Tail;
  }
}

}  // namespace
}  // namespace quarnel
