/*
 * Runs the DOS file view over a fake host and checks which names open, which failures the others
 * raise, and what handles, locks and bytes are left afterwards. FakeHostedView gives each test its
 * own host and view; a test arranges host entries, drives the view and the files it hands out,
 * then looks into the host's store. The view keeps the listings it has read, so it matters whether
 * an entry is arranged before or after the first call that lists its directory.
 */
#include "system/dos/dos_file_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/dos/file_write_buffer.h"
#include "testing/failure_of_fixture.h"
#include "testing/fake_file_host.h"
#include "testing/fake_interrupts.h"

namespace quarnel {
namespace {

// A view over a fake host of its own.
struct FakeHostedView {
  // Host_ and Held_ are taken before the move, which leaves Made empty. Host_ is valid only as
  // long as View_ owns the host.
  FakeHostedView() {
    auto Made = std::make_unique<FakeFileHost>();
    Host_ = Made.get();
    Held_ = Made->Held();
    View_ = std::make_unique<DosFileView>(std::move(Made), Breaks_);
  }

  // Declared before View_, which is built on it, and so destroyed after it.
  FakeInterrupts Breaks_;
  FakeFileHost* Host_;
  std::shared_ptr<FakeFileHost::Store> Held_;
  std::unique_ptr<DosFileView> View_;
};

class DosFileViewTest : public ::testing::Test, protected FakeHostedView {};

TEST_F(DosFileViewTest, ADirectoryReachedByManyPathsIsListedOnce) {
  Host_->AddDirectory("SUB");
  Host_->AddFile("SUB/A.TXT");
  Host_->AddLink("ALIAS", "SUB");
  Host_->AddLink("SUB/UP", "");  // a loop back to the root
  EXPECT_TRUE(View_->ProbeIfPresent("C:\\SUB\\A.TXT"));
  EXPECT_TRUE(View_->ProbeIfPresent("C:\\ALIAS\\A.TXT"));
  // UP leads to the root, whose identity is known, so the walk goes on from the kept directory;
  // the later SUB, UP and ALIAS are then found among the children already noted.
  EXPECT_TRUE(View_->ProbeIfPresent("C:\\SUB\\UP\\SUB\\UP\\ALIAS\\A.TXT"));
  EXPECT_FALSE(View_->ProbeIfPresent("C:\\SUB\\B.TXT"));
  // NONE is not in the root's listing, so the walk raises before the host is asked to open it.
  EXPECT_EQ(ProbeOutcome(*View_, "C:\\NONE\\A.TXT"), FailureCode::PathNotFound);
  // The two are the root and SUB. ALIAS and UP are opened too, but their identities are already
  // kept, so neither is listed again.
  EXPECT_EQ(View_->DirectoryReads(), 2);
  EXPECT_EQ(Held_->OpenHandles, 0);
}

TEST_F(DosFileViewTest, ANameIsFoundByItsFullPathInAnyLetterCaseAndOnlyFilesOpen) {
  Host_->AddFile("readme.txt", "x");
  Host_->AddFile("SUB/Deep/INNER.TXT", "inner");
  // README.TXT\X fails in the walk, as a listed file cannot be a directory on the way.
  // LONGFILENAME.TXT has its dot after twelve characters, past the eight a base may have.
  const struct {
    const char* Name;
    std::optional<FailureCode> Expected;
  } Cases[] = {
      {"README.TXT", std::nullopt},
      {"sub\\deep\\inner.txt", std::nullopt},
      {".\\SUB\\DEEP\\INNER.TXT", std::nullopt},
      {"KYBD:", std::nullopt},
      {"SUB", FailureCode::PathFileAccessError},
      {"MISSING", FailureCode::FileNotFound},
      {"NODIR\\X", FailureCode::PathNotFound},
      {"README.TXT\\X", FailureCode::PathNotFound},
      {"LONGFILENAME.TXT", FailureCode::BadFileName},
      {"PIPE:", FailureCode::FeatureRemoved},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(FailureOf([&] { View_->OpenForReading(Case.Name)->Close(); }), Case.Expected)
        << Case.Name;
  // The inner file appears twice because two spellings of its path open it. "missing" is there
  // because a name absent from the listing is still tried on the host before it counts as not
  // found.
  const std::vector<std::string> Opened = {"readme.txt", "SUB/Deep/INNER.TXT", "SUB/Deep/INNER.TXT",
                                           "missing"};
  EXPECT_EQ(Host_->Opened(), Opened) << "no device, directory or bad name reaches the host";
  EXPECT_EQ(Host_->OpenFiles(), 0);
}

TEST_F(DosFileViewTest, EveryHandleIsClosedWhateverRaisesAndDeviceErrorsAreNoted) {
  struct Case {
    const char* What;
    std::function<void(FakeFileHost&)> Arrange;
    const char* Name;
    std::optional<FailureCode> Expected;
    std::int16_t DeviceError;  // -1: none noted
  };
  const Case Cases[] = {
      {"a listing refused", [](FakeFileHost& Host) { Host.Refuse(HostStep::Listing, 13); },
       "C:\\SUB\\A.TXT", FailureCode::PathFileAccessError, -1},
      {"a listing that meets an I/O error",
       [](FakeFileHost& Host) { Host.Refuse(HostStep::Listing, 5); }, "C:\\SUB\\A.TXT",
       FailureCode::DeviceIoError, 12},
      {"an opening refused", [](FakeFileHost& Host) { Host.Refuse(HostStep::Opening, 13); },
       "C:\\A.TXT", FailureCode::PathFileAccessError, -1},
      {"a file that is a directory when opened",
       [](FakeFileHost& Host) { Host.AddDirectory("A.TXT"); }, "C:\\A.TXT",
       FailureCode::PathFileAccessError, -1},
      {"a listed directory", [](FakeFileHost&) {}, "C:\\SUB", FailureCode::PathFileAccessError, -1},
      {"the root", [](FakeFileHost&) {}, "C:\\", FailureCode::PathFileAccessError, -1},
  };
  // Each case gets a fresh view and host, since a refusal or a listing already read would carry
  // over into the next one.
  for (const Case& Each : Cases) {
    FakeHostedView Fresh;
    Fresh.Host_->AddDirectory("SUB");
    Fresh.Host_->AddFile("SUB/A.TXT");
    Fresh.Host_->AddFile("A.TXT", "bytes");
    // Reads the root's listing before Arrange runs. A refused listing then strikes SUB rather than
    // the root, and the listing still calls A.TXT a file after it has become a directory, so only
    // the check of what was opened can find that out.
    ASSERT_TRUE(Fresh.View_->ProbeIfPresent("C:\\A.TXT")) << Each.What;
    Each.Arrange(*Fresh.Host_);
    EXPECT_EQ(FailureOf([&] { Fresh.View_->OpenIfPresent(Each.Name); }), Each.Expected)
        << Each.What;
    EXPECT_EQ(Fresh.Held_->OpenHandles, 0) << Each.What;
    // An expected -1 is compared as code 0.
    EXPECT_EQ(Fresh.View_->LastDeviceError().Code, Each.DeviceError < 0 ? 0 : Each.DeviceError)
        << Each.What;
  }
}

TEST_F(DosFileViewTest, AnInputStandsOpenUntilClosedAndTheListMustExist) {
  Host_->AddFile("LIST.TXT", "line\r\n");
  std::unique_ptr<InputFile> List = View_->OpenListForReading("C:\\LIST.TXT");
  char Bytes[16];
  // The string is built from the count Read returns, as the rest of Bytes is never set.
  EXPECT_EQ(std::string(Bytes, List->Read(Bytes, sizeof Bytes)), "line\r\n");
  // The one handle is the input's own: the guard gave it up when the input was made.
  EXPECT_EQ(Held_->OpenHandles, 1);
  List->Close();
  EXPECT_EQ(Held_->OpenHandles, 0);
  EXPECT_EQ(FailureOf([&] { View_->OpenListForReading("C:\\NONE.TXT"); }),
            FailureCode::FileNotFound);
  // The same missing name raises for the list but gives null here.
  EXPECT_EQ(View_->OpenIfPresent("C:\\NONE.TXT"), nullptr);
}

TEST_F(DosFileViewTest, AnOutputIsNoInputUntilItHasItsNameAndGivesBackWhatItHeld) {
  std::unique_ptr<OutputFile> Output = View_->OpenForWriting("C:\\OUT.TXT");
  EXPECT_EQ(Held_->LockHolders, 1);
  // The output stands in the register from its opening, so the probe is refused before the host is
  // asked.
  EXPECT_EQ(ProbeOutcome(*View_, "C:\\OUT.TXT"), FailureCode::FileAlreadyOpen);
  Output->WriteLine("abc", "def");
  Output->Close();
  EXPECT_EQ(Held_->Nodes.at("OUT.TXT").Bytes, "abcdef\r\n");
  EXPECT_EQ(Held_->LockHolders, 0);
  // OpenForWriting added the name to the root's listing, which is not read a second time.
  EXPECT_TRUE(View_->ProbeIfPresent("C:\\OUT.TXT")) << "the new output is listed";

  std::unique_ptr<OutputFile> Refused = View_->OpenForWriting("C:\\NEW.TXT");
  Refused->Write("lost");
  Host_->Refuse(HostStep::WritingOut, 5);
  // The failed write-out discards the output before the failure is passed on, which is why the
  // lock is free although Close raised.
  EXPECT_EQ(FailureOf([&] { Refused->Close(); }), FailureCode::DeviceIoError);
  EXPECT_EQ(View_->LastDeviceError().Code, 12);
  EXPECT_EQ(View_->LastDeviceError().Name, "C:");
  EXPECT_EQ(Held_->LockHolders, 0);
  // NEW.TXT is still in the view's listing from its opening; the answer is false because the host
  // finds no such file to open.
  EXPECT_FALSE(View_->ProbeIfPresent("C:\\NEW.TXT")) << "no longer open, and never made";
  EXPECT_EQ(Held_->OpenHandles, 0);
}

TEST_F(DosFileViewTest, AnOutputThatMayNotBeReplacedIsRefusedAndKeepsWhatItHolds) {
  Host_->AddFile("FILES.BBS", "old");
  Host_->SetReadOnly("FILES.BBS");
  Host_->AddDirectory("FILESBBS.ERR");
  // The first is refused for the host file being read-only; the directory and the root are turned
  // away by the view, before any output is opened.
  for (const char* Name : {"files.bbs", "FILESBBS.ERR", "C:\\"})
    EXPECT_EQ(FailureOf([&] { View_->OpenForWriting(Name); }), FailureCode::PathFileAccessError)
        << Name;
  EXPECT_EQ(Host_->Content("FILES.BBS"), "old");
  EXPECT_FALSE(Host_->Exists("FILESBBS.ERR"));
  EXPECT_EQ(Host_->OpenFiles(), 0);
}

TEST_F(DosFileViewTest, AFullDiskHitsAtTheWriteOutAndTheOutputKeepsWhatReachedIt) {
  Host_->AddFile("FILES.BBS", "old");
  // Leaves room for six bytes, just enough for "abc" and "def".
  Host_->FillAfter("FILES.BBS", 6);
  std::unique_ptr<OutputFile> File = View_->OpenForWriting("files.bbs");
  File->Write("abc");
  // "abc" waits in the buffer until this longer write overfills it; six bytes reach the host and
  // the rest raises.
  EXPECT_EQ(FailureOf([&] { File->Write("def" + std::string(FileWriteBuffer::Capacity, 'x')); }),
            FailureCode::DiskFull)
      << "the write that fills the buffer writes it out";
  EXPECT_EQ(Host_->Content("FILES.BBS"), "old") << "nothing new before the output has its name";
  // The buffer is emptied before its bytes go to the host, so Close has nothing left to write that
  // could fail again.
  EXPECT_EQ(FailureOf([&] { File->Close(); }), std::nullopt) << "what did not fit was dropped";
  EXPECT_EQ(Host_->Content("FILES.BBS"), "abcdef");
  EXPECT_EQ(Host_->OpenFiles(), 0);
}

TEST_F(DosFileViewTest, AnOutputIsPutOnTheDiskOnceForWhatWasWrittenBeforeIt) {
  std::unique_ptr<OutputFile> Output = View_->OpenForWriting("C:\\OUT.TXT");
  Output->Write("first");
  Output->Settle();
  // Taking the name settles first, but with nothing written since Settle that step returns at
  // once.
  Output->TakeName();
  EXPECT_EQ(Held_->Settles, 1) << "settled, then named with nothing written between";

  std::unique_ptr<OutputFile> Again = View_->OpenForWriting("C:\\AGAIN.TXT");
  Again->Write("first");
  Again->Settle();
  // Any write clears the settled mark, so Close must settle once more.
  Again->Write(" and more");
  Again->Close();
  // The count runs over both outputs: one for the first, two for the second.
  EXPECT_EQ(Held_->Settles, 3) << "what was written after settling is settled too";
  EXPECT_EQ(Held_->Nodes.at("AGAIN.TXT").Bytes, "first and more");
}

}  // namespace
}  // namespace quarnel
