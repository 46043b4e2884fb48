// What a run tells on standard error: the line of a failure that ends the
// conversion, and the warning for a list read as one record.
#include "conversion/standard_error_notices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <string_view>

#include "system/dos/file_write_buffer.h"
#include "testing/fake_file_host.h"
#include "testing/run_fixture.h"

namespace quarnel {
namespace {

using namespace std::string_literals;

// Lines enough that an output's buffer is written out, and meets the full
// disk, before the list ends: the failure's line lies among the last ones.
std::string LinesPastTheBuffer(std::string_view Line, std::string_view Ends) {
  std::string List;
  for (std::size_t I = 0; I < FileWriteBuffer::Capacity / Line.size() + 1; ++I)
    (List += Line) += Ends;
  return List;
}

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
       [](RunFixture& Run) {
         Run.Area.AddFile("BAD.TXT");
         Run.Area.Refuse(HostStep::Opening, FakeFileHost::IoError, "BAD.TXT");
       },
       ExitCode::ConversionFailed,
       "quarnel: failure 57 (a device I/O error) at line 2 of DESCRIPT.ION: \"bad.txt\"\n"},
      {"a device error at a lookup", "/LFN", "\nsub/Bad.txt about it\n",
       [](RunFixture& Run) { Run.LongNames.FailWith(FailureCode::DeviceIoError); },
       ExitCode::ConversionFailed,
       "quarnel: failure 57 (a device I/O error) at line 2 of DESCRIPT.ION: \"sub/Bad.txt\"\n"},
      {"a line too long", "/Q", TextLines({"readme.txt", std::string(32767, 'x')}),
       [](RunFixture&) {}, ExitCode::ConversionFailed,
       "quarnel: failure 5 (a line longer than 32,766 characters) at line 2 of DESCRIPT.ION\n"},
      {"no list",
       "/Q",
       {},
       [](RunFixture&) {},
       ExitCode::ConversionFailed,
       "quarnel: failure 53 (file not found) opening DESCRIPT.ION\n"},
      {"no list in the long-name mode",
       "/LFN",
       {},
       [](RunFixture&) {},
       ExitCode::ConversionFailed,
       "quarnel: failure 53 (file not found) opening DESCRIPT.ION\n"},
      {"an error list that cannot be written", "/Q", TextLines({"readme.txt"}),
       [](RunFixture& Run) {
         Run.Area.AddFile("FILESBBS.ERR");
         Run.Area.SetReadOnly("FILESBBS.ERR");
       },
       ExitCode::ConversionFailed, "quarnel: failure 75 (access denied) opening FILESBBS.ERR\n"},
      {"a full disk as the outputs are completed", "/Q", TextLines({"readme.txt"}),
       [](RunFixture& Run) { Run.Area.FillAfter("FILESBBS.ERR", 0); }, ExitCode::Success, ""},
      {"a full disk as the listing is completed", "/Q", TextLines({"readme.txt"}),
       [](RunFixture& Run) { Run.Area.FillAfter("FILES.BBS", 0); }, ExitCode::PlainFailureReport,
       "quarnel: failure 61 (disk full) at the end, as FILES.BBS and FILESBBS.ERR were "
       "completed\n"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    RunFixture Run;
    Run.Host.Tail = Case.Tail;
    if (!Case.List.empty()) Run.Area.AddFile("DESCRIPT.ION", Case.List);
    Run.Area.AddFile("README.TXT", "");
    Run.LongNames.AddFile("readme.txt");
    Case.Arrange(Run);
    EXPECT_EQ(Run.RunProgram(), Case.ExitCode);
    EXPECT_EQ(Run.Host.StandardError, Case.Notice);
  }
}

// A full disk meets an output when its buffer is written out: the line named
// is the one being written then, one of the list's last.
TEST(StandardErrorNotices, AFullDiskNamesTheLineAndTheOutputItMet) {
  const std::string Described = "readme.txt A description to fill the buffer";
  const struct {
    const char* Name;
    const char* Tail;
    std::string Line;
    const char* Ends;
    const char* Output;
    int ExitCode;
  } Cases[] = {
      {"the listing", "/Q", Described, "\r\n", "FILES.BBS", ExitCode::ConversionFailed},
      {"the long-name listing", "/LFN", Described, "\n", "FILES.BBS", ExitCode::ConversionFailed},
      {"the error list", "/Q", "  an indented line, no name", "\r\n", "FILESBBS.ERR",
       ExitCode::ConversionFailed},
      {"the error list as a missing file is reported", "/LFN", "missing.txt gone", "\n",
       "FILESBBS.ERR", ExitCode::PlainFailureReport},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    RunFixture Run;
    Run.Host.Tail = Case.Tail;
    const std::string List = LinesPastTheBuffer(Case.Line, Case.Ends);
    const long long Lines = std::count(List.begin(), List.end(), '\n');
    Run.Area.AddFile("DESCRIPT.ION", List);
    Run.Area.AddFile("README.TXT", "");
    Run.LongNames.AddFile("readme.txt");
    Run.Area.FillAfter(Case.Output, 0);
    EXPECT_EQ(Run.RunProgram(), Case.ExitCode);
    std::smatch Found;
    const std::regex Notice(
        "quarnel: failure 61 \\(disk full\\) at line ([0-9]+) of "
        "DESCRIPT.ION, writing " +
        std::string(Case.Output) + "\n");
    ASSERT_TRUE(std::regex_match(Run.Host.StandardError, Found, Notice)) << Run.Host.StandardError;
    const long long Line = std::stoll(Found[1]);
    EXPECT_GT(Line, Lines / 3);
    EXPECT_LE(Line, Lines);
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
    RunFixture Run(Case.ScreenRedirected);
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
    Run.Area.AddFile("DESCRIPT.ION", Case.List);
    Run.Area.AddFile("README.TXT", "");
    Run.LongNames.AddFile("readme.txt");
    EXPECT_EQ(Run.RunProgram(), ExitCode::Success) << testing::PrintToString(Case.List);
    EXPECT_EQ(Run.Host.StandardError, Case.Warned ? Warning : "")
        << testing::PrintToString(Case.List) << " " << Case.Tail;
  }
}

}  // namespace
}  // namespace quarnel
