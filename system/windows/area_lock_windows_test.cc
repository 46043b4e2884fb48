#include "system/windows/area_lock_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "system/dos/dos_file_view.h"
#include "system/windows/file_host_windows.h"
#include "testing/windows/host_folder_fixture.h"

namespace quarnel {
namespace {

// Interrupts that hand each look for them to the test, which goes on with
// another run meanwhile, and that can ask for Ctrl-Break.
class SteppingInterrupts : public Interrupts {
 public:
  bool TakeBreak() override {
    ++Looks;
    if (OnLook) OnLook(Looks);
    return BreakAtLook != 0 && Looks >= BreakAtLook;
  }
  int TakeStop() override { return 0; }

  int Looks = 0;
  std::function<void(int Look)> OnLook;
  int BreakAtLook = 0;
};

// A host folder of the test's own holding DESCRIPT.ION.
class WindowsAreaLockTest : public HostFolderTest {
 protected:
  WindowsAreaLockTest() : HostFolderTest(L"lock") {}
  void SetUp() override {
    HostFolderTest::SetUp();
    if (HasFatalFailure()) return;
    WriteHost(L"DESCRIPT.ION", "A.ZIP An archive\r\n");
  }
};

TEST_F(WindowsAreaLockTest, SecondLockWaitsUntilTheFirstIsLetGoAndAnswersCtrlBreak) {
  const std::wstring List = HostPath(L"DESCRIPT.ION");
  SteppingInterrupts None;
  auto First = std::make_unique<WindowsAreaLock>();
  First->Take(List, None);
  First->Take(List, None);  // A second holder in the same run: no wait.
  EXPECT_EQ(None.Looks, 0);
  EXPECT_EQ(ReadHost(L"DESCRIPT.ION"), "A.ZIP An archive\r\n");  // Readers are not held up.

  SteppingInterrupts Breaking;
  Breaking.BreakAtLook = 3;
  WindowsAreaLock Cut;
  EXPECT_THROW(Cut.Take(List, Breaking), BreakRequested);
  EXPECT_EQ(Breaking.Looks, 3);

  SteppingInterrupts Waiting;
  Waiting.OnLook = [&](int Look) {
    if (Look == 5 || Look == 7) First->Release();  // At 5 its second holder still has it.
  };
  WindowsAreaLock Second;
  Second.Take(List, Waiting);
  EXPECT_EQ(Waiting.Looks, 7);  // Taken at the poll after the last holder let go.
  Second.Release();

  SteppingInterrupts Free;
  WindowsAreaLock Third;  // Let go by the second: taken at once.
  Third.Take(List, Free);
  EXPECT_EQ(Free.Looks, 0);
  Third.Release();
}

TEST_F(WindowsAreaLockTest, WithoutAFileToLockTheRunGoesOnAtOnce) {
  SteppingInterrupts Looks;
  WindowsAreaLock Lock;
  Lock.Take(HostPath(L"MISSING.ION"), Looks);
  WindowsAreaLock Other;
  Other.Take(HostPath(L"MISSING.ION"), Looks);
  EXPECT_EQ(Looks.Looks, 0);
}

// Two runs in one folder: the second opens its outputs while the first is
// writing, waits, and goes on once the first has given its outputs their
// names; each finds the other's outputs whole, never mixed.
TEST_F(WindowsAreaLockTest, SecondRunWaitsForTheFirstRunsOutputsWhole) {
  const std::string FirstListing(100 * 1000, 'a');
  const std::string SecondListing(70 * 1000, 'b');
  WriteHost(L"FILES.BBS", "old listing");
  SteppingInterrupts None;
  DosFileView FirstRun(std::make_unique<WindowsFileHost>(Area()), None);
  std::unique_ptr<OutputFile> Listing = FirstRun.OpenForWriting("FILES.BBS");
  std::unique_ptr<OutputFile> Errors = FirstRun.OpenForWriting("FILESBBS.ERR");
  Listing->Write(FirstListing.substr(0, 50 * 1000));

  SteppingInterrupts Waiting;
  Waiting.OnLook = [&](int Look) {
    if (Look != 4) return;
    EXPECT_EQ(ReadHost(L"FILES.BBS"), "old listing");
    Listing->Write(FirstListing.substr(50 * 1000));
    Listing->TakeName();
    Errors->Write("first errors");
    Errors->TakeName();
  };
  DosFileView SecondRun(std::make_unique<WindowsFileHost>(Area()), Waiting);
  std::unique_ptr<OutputFile> SecondListingFile = SecondRun.OpenForWriting("FILES.BBS");
  EXPECT_EQ(Waiting.Looks, 4);
  EXPECT_EQ(ReadHost(L"FILES.BBS"), FirstListing);
  EXPECT_EQ(ReadHost(L"FILESBBS.ERR"), "first errors");
  std::unique_ptr<OutputFile> SecondErrors = SecondRun.OpenForWriting("FILESBBS.ERR");
  SecondListingFile->Write(SecondListing);
  SecondListingFile->TakeName();
  SecondErrors->TakeName();
  EXPECT_EQ(Waiting.Looks, 4);  // The run's own second output did not wait.
  EXPECT_EQ(ReadHost(L"FILES.BBS"), SecondListing);
  EXPECT_EQ(ReadHost(L"FILESBBS.ERR"), "");

  // Let go once both outputs have their names: a third run takes it at once.
  SteppingInterrupts Free;
  DosFileView ThirdRun(std::make_unique<WindowsFileHost>(Area()), Free);
  ThirdRun.OpenForWriting("FILES.BBS")->Discard();
  EXPECT_EQ(Free.Looks, 0);
  EXPECT_EQ(ReadHost(L"FILES.BBS"), SecondListing);
}

}  // namespace
}  // namespace quarnel
