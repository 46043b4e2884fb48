// The switch that keeps the old outputs of a run that fails, and what each
// end of a run leaves with it and without it.
#include "conversion/keep_switch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "system/dos/file_write_buffer.h"
#include "testing/run_fixture.h"

namespace quarnel {
namespace {

TEST(KeepSwitch, IsAWordOfTheTail) {
  for (const char* Tail : {"/KEEP", "/keep /Q", "/Q /Keep", "--keep-on-failure", "\t/KEEP /LFN "})
    EXPECT_TRUE(AsksToKeepOnFailure(Tail)) << Tail;
  // Only whole words count, so /KEEPX and x/KEEP fail, and the long form must be in lower case.
  for (const char* Tail : {"", "/Q", "/KEEPX", "/KEE", "--KEEP-ON-FAILURE", "-keep", "x/KEEP"})
    EXPECT_FALSE(AsksToKeepOnFailure(Tail)) << Tail;
}

// Missing files enough that the error list's buffer is written out, in the
// handler, before the list ends.
std::string ManyMissing() {
  std::string List;
  // One line for each 20 bytes of the buffer: this overflows it only while a missing name adds
  // clearly more than 20 bytes to the error list.
  for (std::size_t I = 0; I < FileWriteBuffer::Capacity / 20; ++I) List += "missing.txt\r\n";
  return List;
}

// No run may write exactly these texts, as the checks tell old outputs from new by content alone.
const std::string OldListing = "old listing\r\n";
const std::string OldErrors = "old errors\r\n";

TEST(KeepSwitch, KeepsTheOldOutputsWhenTheRunFails) {
  const struct {
    const char* Name;
    const char* Tail;
    std::string List;
    std::function<void(RunFixture&)> Arrange;
    int ExitCode;
    bool Failed;  // the run's own outputs are partial
  } Cases[] = {
      {"the failure screen", "/Q", TextLines({"readme.txt", "missing.txt", "LONGFILENAME.TXT x"}),
       [](RunFixture&) {}, ExitCode::ConversionFailed, true},
      {"the failure screen, long names", "/LFN",
       "readme.txt\nmissing.txt\n" + std::string(32767, 'x') + "\n", [](RunFixture&) {},
       ExitCode::ConversionFailed, true},
      {"a break in the conversion", "/Q", TextLines({"readme.txt", "missing.txt", "readme.txt"}),
       [](RunFixture& Run) { Run.Breaks.BreakOnCheck = 12; }, ExitCode::Interrupted, true},
      {"a break at the failure screen", "/Q", TextLines({"readme.txt", "missing.txt", "*.*"}),
       [](RunFixture& Run) {
         // The break becomes pending at a keyboard poll, after the conversion has already failed,
         // so the exit code stays ConversionFailed rather than Interrupted.
         Run.Keys.Ended = false;
         Run.Keys.OnPoll = [&Run](FakeKeyboard&) { Run.Breaks.BreakPending = true; };
       },
       ExitCode::ConversionFailed, true},
      {"the plain report", "/Q", "readme.txt\r\n" + ManyMissing() + "readme.txt\r\n",
       [](RunFixture& Run) { Run.Area.FillAfter("FILESBBS.ERR", 0); }, ExitCode::PlainFailureReport,
       true},
      {"a complete run", "/Q", TextLines({"readme.txt", "missing.txt"}), [](RunFixture&) {},
       ExitCode::Success, false},
      {"a break in the countdown of a complete run", "", TextLines({"readme.txt", "missing.txt"}),
       [](RunFixture& Run) {
         // The same break, but after a complete run: it still counts as a success, and /KEEP must
         // not bring the old files back.
         Run.Keys.Ended = false;
         Run.Keys.OnPoll = [&Run](FakeKeyboard&) { Run.Breaks.BreakPending = true; };
       },
       ExitCode::Success, false},
  };
  // Seven cases, each run without and with /KEEP: of the 14 runs, only the five failed ones with
  // the switch must leave the old outputs.
  for (const auto& Case : Cases)
    for (const bool Keep : {false, true}) {
      SCOPED_TRACE(std::string(Case.Name) + (Keep ? ", kept" : ""));
      RunFixture Run;
      Run.Host.Tail = std::string(Case.Tail) + (Keep ? " /KEEP" : "");
      Run.Area.AddFile("DESCRIPT.ION", Case.List);
      Run.Area.AddFile("README.TXT", "");
      // The name is added to both fakes so that the /LFN case finds it too; missing.txt is in
      // neither.
      Run.LongNames.AddFile("readme.txt");
      Run.Area.AddFile("FILES.BBS", OldListing);
      Run.Area.AddFile("FILESBBS.ERR", OldErrors);
      Case.Arrange(Run);
      EXPECT_EQ(Run.RunProgram(), Case.ExitCode);
      EXPECT_EQ(Run.Area.OpenFiles(), 0);
      const std::string Listing = Run.Area.Content("FILES.BBS");
      const std::string Errors = Run.Area.Content("FILESBBS.ERR");
      if (Keep && Case.Failed) {
        EXPECT_EQ(Listing, OldListing);
        EXPECT_EQ(Errors, OldErrors);
      } else {
        // A failed run without the switch and a complete run with or without it land here; only
        // the loss of the old text is checked, not what replaced it.
        EXPECT_NE(Listing, OldListing);
        EXPECT_NE(Errors, OldErrors);
      }
    }
}

}  // namespace
}  // namespace quarnel
