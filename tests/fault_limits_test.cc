// The machine's limits on the real program: no free file handle, and too
// little memory at every limit the program may meet. Each run ends as the
// program itself, with its code, or before it starts.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>

#include "tests/binary_fixture.h"
#include "tests/fault_fixture.h"
#include "tests/guarded_run_fixture.h"
#include "tests/program_command_fixture.h"
#include "tests/text_check_fixture.h"

namespace quarnel {
namespace {

TEST(Fault, NoFreeFileHandleIsTooManyFiles) {
  const std::string List = LongList(50);
  const Outputs Full = UndisturbedRun(List);
  // Three handles are standard input, output and error, and the loader
  // needs one more to start the program at all.
  for (rlim_t Handles = 4; Handles <= 12; ++Handles) {
    SCOPED_TRACE(Handles);
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", List);
    Area.Write("a.txt", "");
    const GuardedResult Result =
        RunGuarded(Area.Path(), GuardedRun().Limit(RLIMIT_NOFILE, Handles));
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    if (Result.ExitCode == 0) {
      EXPECT_EQ(Area.Read("FILES.BBS"), Full.Listing);
      EXPECT_EQ(Area.Read("FILESBBS.ERR"), Full.Errors);
      continue;
    }
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_TRUE(Has(Result.Output, " Internal Error 67   Line ")) << Result.Output;
    EXPECT_TRUE(IsPrefix(Area.Read("FILES.BBS"), Full.Listing));
  }
}

// Every limit from where the loader gives up to 64 MB, in steps of 64 KB.
// Once the program's own code runs, it ends as itself: 0, 1, or 255 with
// its report, never killed by the runtime or silent.
TEST(Fault, TooLittleMemoryEndsAsTheProgramOrBeforeItStarts) {
  if (BuiltWithAddressSanitizer())
    GTEST_SKIP() << "AddressSanitizer needs more address space than any limit here";
  // The emulator keeps an address-space limit from the host: it would bind
  // the emulator's own memory (its translation buffer alone is 128 MB).
  if (StartedThroughEmulator())
    GTEST_SKIP() << "under an emulator no address-space limit reaches the program";
  // Long lines, so that the conversion itself asks for memory.
  const std::string List =
      LongList(200) + "a.txt " + std::string(32000, 'x') + "\r\n" + LongList(200, 200);
  const Outputs Full = UndisturbedRun(List);
  int NotStarted = 0;
  int Normal = 0;
  int Refused = 0;
  for (rlim_t Kilobytes = 2048; Kilobytes <= 65536; Kilobytes += 64) {
    SCOPED_TRACE(std::to_string(Kilobytes) + " KB of address space");
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", List);
    Area.Write("a.txt", "");
    const GuardedResult Result =
        RunGuarded(Area.Path(), GuardedRun().Limit(RLIMIT_AS, Kilobytes * 1024));
    // Below what the loader needs, the program's code never runs: whatever
    // the loader says, nothing is printed and the area is as it was. An end
    // of the program's own always prints something, and an abort comes from
    // the C++ runtime, which only the program's code reaches.
    if (Result.Output.empty() && !Area.Exists("FILES.BBS") && !Area.Exists("FILESBBS.ERR") &&
        Area.Read("DESCRIPT.ION") == List) {
      EXPECT_FALSE(Result.EndedAsProgram()) << "ended silently: " << Result.Describe();
      EXPECT_NE(Result.Signal, SIGABRT) << "the runtime gave up: " << Result.Describe();
      ++NotStarted;
      continue;
    }
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    if (Result.ExitCode == 255) {
      EXPECT_TRUE(Has(Result.Output, " of module QUARNEL  at address ")) << Result.Describe();
    }
    if (Result.ExitCode == 0) {
      ++Normal;
      EXPECT_EQ(Area.Read("FILES.BBS"), Full.Listing);
    } else {
      ++Refused;
      EXPECT_TRUE(IsPrefix(Area.Read("FILES.BBS"), Full.Listing));
    }
  }
  EXPECT_GT(NotStarted, 0) << "the sweep begins below what the loader needs";
  EXPECT_GT(Normal, 0) << "enough memory for a whole run at the top of the range";
  RecordProperty("RunsNotStarted", NotStarted);
  RecordProperty("RunsCompleted", Normal);
  RecordProperty("RunsRefusedForMemory", Refused);
}

}  // namespace
}  // namespace quarnel
