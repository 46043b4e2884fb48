// The POSIX file system and links, on both ways of keeping paths beneath
// the area: the kernel's (openat2) and the walk that kernels without it get.

#include "system/posix/file_host_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "system/dos/dos_file_view.h"
#include "system/failure.h"
#include "testing/failure_of_fixture.h"
#include "testing/posix/beneath_method_name_fixture.h"
#include "testing/posix/host_directory_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// Root_/area is the file area; Root_/outside and the links that lead there
// lie beside it.
class LinkTest : public PosixFileSystemTest,
                 public ::testing::WithParamInterface<BeneathOpener::Method> {
 public:
  void SetUp() override {
    PosixFileSystemTest::SetUp();
    Area_ = Root_ / "area";
    Outside_ = Root_ / "outside";
    fs::create_directories(Area_ / "sub");
    fs::create_directories(Outside_);
    WriteHost("area/INSIDE.TXT", "inside");
    WriteHost("area/sub/INNER.TXT", "inner");
    WriteHost("outside/SECRET.TXT", "secret");
  }
  void Link(const std::string& Target, const std::string& Name) const {
    fs::create_symlink(Target, Area_ / Name);
  }
  // The area's file system, kept beneath the area as the parameter asks.
  DosFileView Files() {
    auto Host = std::make_unique<PosixFileHost>(Area_.string(), GetParam());
    if (GetParam() == BeneathOpener::Method::Walk) {
      EXPECT_EQ(Host->Resolution(), BeneathOpener::Method::Walk);
    }
    return DosFileView(std::move(Host), Breaks_);
  }
  fs::path Area_;
  fs::path Outside_;
};

INSTANTIATE_TEST_SUITE_P(BothResolutions, LinkTest,
                         ::testing::Values(BeneathOpener::Method::Kernel,
                                           BeneathOpener::Method::Walk),
                         NameOfBeneathMethod);

TEST_P(LinkTest, LinksAreFollowedBeneathTheAreaAndRefusedOutsideIt) {
  Link("INSIDE.TXT", "FILELINK.TXT");
  Link("sub", "DIRLINK");
  Link("../INSIDE.TXT", "sub/UP.TXT");
  Link("CHAIN2", "CHAIN1");
  Link("sub/INNER.TXT", "CHAIN2");
  Link(".", "A");
  Link((Outside_ / "SECRET.TXT").string(), "ABSOLUTE.TXT");
  Link("/etc", "ETC");
  Link("../outside/SECRET.TXT", "ESCAPE.TXT");
  Link("../outside", "ESCDIR");
  Link("../../outside/SECRET.TXT", "sub/DEEPUP.TXT");
  Link("../area/INSIDE.TXT", "ROUND.TXT");  // leaves the area, if only to come back
  Link("/dev/null", "NULLDEV");
  Link("/proc/self/fd/0", "MAGIC");
  Link("nowhere", "DANGLE");
  Link("LOOP", "LOOP");
  Link("INSIDE.TXT/x", "THROUGH.TXT");  // a file taken for a directory
  Link("INSIDE.TXT/", "SLASHED.TXT");
  const bool HaveDevice = mknod((Area_ / "null.dev").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  Link("null.dev", "DEVLINK");
  struct Case {
    std::string_view Name;
    std::optional<FailureCode> Expected;
    std::string_view Content = "";
  };
  const Case Cases[] = {
      {"FILELINK.TXT", std::nullopt, "inside"},
      {"DIRLINK\\INNER.TXT", std::nullopt, "inner"},
      {"SUB\\UP.TXT", std::nullopt, "inside"},
      {"CHAIN1", std::nullopt, "inner"},
      {"A\\A\\A\\INSIDE.TXT", std::nullopt, "inside"},
      {"A\\DIRLINK\\UP.TXT", std::nullopt, "inside"},
      {"DIRLINK", FailureCode::PathFileAccessError},
      {"ABSOLUTE.TXT", FailureCode::PathFileAccessError},
      {"ETC\\PASSWD", FailureCode::PathFileAccessError},
      {"ESCAPE.TXT", FailureCode::PathFileAccessError},
      {"ESCDIR\\SECRET.TXT", FailureCode::PathFileAccessError},
      {"SUB\\DEEPUP.TXT", FailureCode::PathFileAccessError},
      {"ROUND.TXT", FailureCode::PathFileAccessError},
      {"NULLDEV", FailureCode::PathFileAccessError},
      {"MAGIC", FailureCode::PathFileAccessError},
      {"DEVLINK", HaveDevice ? std::optional(FailureCode::PathFileAccessError)
                             : std::optional(FailureCode::FileNotFound)},
      {"DANGLE", FailureCode::FileNotFound},
      {"LOOP", FailureCode::FileNotFound},
      {"THROUGH.TXT", FailureCode::FileNotFound},
      {"SLASHED.TXT", FailureCode::FileNotFound},
  };
  DosFileView Files = this->Files();
  for (const Case& Each : Cases) {
    std::string Content;
    EXPECT_EQ(FailureOf([&] { Content = ReadDos(Files, Each.Name); }), Each.Expected) << Each.Name;
    EXPECT_EQ(Content, Each.Content) << Each.Name;
    EXPECT_EQ(ProbeOutcome(Files, Each.Name), Each.Expected) << Each.Name;
  }
  if (HaveDevice) {
    EXPECT_EQ(FailureOf([&] { Files.ProbeIfPresent("NULL.DEV"); }), std::nullopt);
  }
}

TEST_P(LinkTest, AnOutputIsNeverWrittenThroughALinkOrOntoAnotherName) {
  const struct {
    const char* Name;
    void (*Make)(const LinkTest& Test);
  } Cases[] = {
      {"a link outside", [](const LinkTest& T) { T.Link("../outside/SECRET.TXT", "FILES.BBS"); }},
      {"an absolute link",
       [](const LinkTest& T) { T.Link((T.Outside_ / "SECRET.TXT").string(), "FILES.BBS"); }},
      {"a link to the terminal", [](const LinkTest& T) { T.Link("/dev/tty", "FILES.BBS"); }},
      {"a link inside", [](const LinkTest& T) { T.Link("INSIDE.TXT", "FILES.BBS"); }},
      {"a dangling link", [](const LinkTest& T) { T.Link("NEW.TXT", "FILES.BBS"); }},
      {"a hard link",
       [](const LinkTest& T) {
         fs::create_hard_link(T.Area_ / "INSIDE.TXT", T.Area_ / "FILES.BBS");
       }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    fs::remove(Area_ / "FILES.BBS");
    Case.Make(*this);
    DosFileView Files = this->Files();
    EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILES.BBS"); }),
              FailureCode::PathFileAccessError);
    EXPECT_EQ(ReadHost("area/INSIDE.TXT"), "inside");
    EXPECT_EQ(ReadHost("outside/SECRET.TXT"), "secret");
    EXPECT_FALSE(fs::exists(Area_ / "NEW.TXT"));
  }
}

TEST_P(LinkTest, AnOutputIsNeverTheListBeingRead) {
  // DESCRIPT.ION reached through a link inside the area: the listing may
  // not be the same file.
  Link("FILES.BBS", "DESCRIPT.ION");
  WriteHost("area/FILES.BBS", "the list");
  DosFileView Files = this->Files();
  std::unique_ptr<InputFile> List = Files.OpenForReading("DESCRIPT.ION");
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILES.BBS"); }),
            FailureCode::PathFileAccessError);
  EXPECT_EQ(ReadAll(*List), "the list");
  List->Close();
  // Once it is closed, the name is the listing's own again.
  Files.OpenForWriting("FILES.BBS")->Close();
  EXPECT_EQ(ReadHost("area/FILES.BBS"), "");
}

// An existing output is not emptied in place: a new file takes its name,
// so that a name given to the old file after its checks keeps what it
// held. The new file keeps the old one's mode, leaves no other name behind,
// and the files in subdirectories are replaced the same way.
TEST_P(LinkTest, AnExistingOutputIsReplacedByANewFileOfTheSameMode) {
  for (const char* Name : {"FILES.BBS", "SUB\\FILES.BBS"}) {
    SCOPED_TRACE(Name);
    const std::string Host =
        std::string(Name) == "FILES.BBS" ? "area/FILES.BBS" : "area/sub/FILES.BBS";
    WriteHost(Host, "old listing");
    ASSERT_EQ(chmod((Root_ / Host).c_str(), 0640), 0);
    const int Old = open((Root_ / Host).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(Old, 0);
    DosFileView Files = this->Files();
    std::unique_ptr<OutputFile> Listing = Files.OpenForWriting(Name);
    Listing->Write("new");
    Listing->Close();
    char Kept[32] = {};
    EXPECT_EQ(pread(Old, Kept, sizeof Kept - 1, 0), 11);
    EXPECT_STREQ(Kept, "old listing");
    close(Old);
    EXPECT_EQ(ReadHost(Host), "new");
    struct stat Status;
    ASSERT_EQ(stat((Root_ / Host).c_str(), &Status), 0);
    EXPECT_EQ(Status.st_mode & 0777, 0640u);
  }
  for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Area_))
    EXPECT_EQ(Entry.path().filename().string().rfind(".quarnel-", 0), std::string::npos)
        << Entry.path();
}

// A new output is the program's own, whatever the mask takes from it.
TEST_P(LinkTest, ANewOutputIsWrittenUnderAMaskThatTakesEveryWriteBit) {
  const mode_t Before = umask(0222);
  DosFileView Files = this->Files();
  EXPECT_EQ(FailureOf([&] {
              std::unique_ptr<OutputFile> Listing = Files.OpenForWriting("NEW.BBS");
              Listing->Write("line");
              Listing->Close();
            }),
            std::nullopt);
  umask(Before);
  EXPECT_EQ(ReadHost("area/NEW.BBS"), "line");
}

TEST_P(LinkTest, ALoopOfDirectoryLinksListsEachDirectoryOnce) {
  Link(".", "A");
  Link(".", "B");
  Link("..", "sub/UP");
  DosFileView Files = this->Files();
  std::uint64_t State = 1;
  for (int Line = 0; Line < 2000; ++Line) {
    std::string Name;
    // Each step leads back to the area; the path stays within 129 characters.
    for (int Level = 0; Level < 30; ++Level) {
      State = State * 6364136223846793005ull + 1442695040888963407ull;
      const std::string_view Step = (State >> 62) == 0   ? "A\\"
                                    : (State >> 62) == 1 ? "B\\"
                                                         : "SUB\\UP\\";
      if (Name.size() + Step.size() > 110) break;
      Name += Step;
    }
    std::string Content;
    ASSERT_EQ(FailureOf([&] { Content = ReadDos(Files, Name + "INSIDE.TXT"); }), std::nullopt)
        << Name;
    ASSERT_EQ(Content, "inside") << Name;
  }
  EXPECT_EQ(Files.DirectoryReads(), 2);  // the area and sub
}

TEST_P(LinkTest, TheAreaOpenedAtTheStartStaysTheArea) {
  DosFileView Files = this->Files();
  fs::rename(Area_, Root_ / "moved");
  fs::create_directories(Area_);
  WriteHost("area/INSIDE.TXT", "impostor");
  EXPECT_EQ(ReadDos(Files, "INSIDE.TXT"), "inside");
}

// A probe takes the listing as a snapshot: what it showed as a directory or
// a link is checked on what opens, while a name it showed as a regular file,
// or did not show, is a file if it opens and is never followed as a link.
// A file opened for reading is always checked on what it is.
TEST_P(LinkTest, AProbeTakesTheListingAsASnapshot) {
  fs::create_directory(Area_ / "listed");
  fs::create_directory_symlink("sub", Area_ / "dirlink");
  WriteHost("area/plain.txt", "plain");
  DosFileView Files = this->Files();
  EXPECT_EQ(FailureOf([&] { Files.ProbeIfPresent("LISTED"); }), FailureCode::PathFileAccessError);
  EXPECT_EQ(FailureOf([&] { Files.ProbeIfPresent("DIRLINK"); }), FailureCode::PathFileAccessError);
  fs::remove(Area_ / "plain.txt");
  fs::create_directory(Area_ / "plain.txt");
  fs::create_directory(Area_ / "later");
  fs::create_symlink("INSIDE.TXT", Area_ / "latlink");
  bool Present = false;
  EXPECT_EQ(FailureOf([&] { Present = Files.ProbeIfPresent("PLAIN.TXT"); }), std::nullopt);
  EXPECT_TRUE(Present);
  EXPECT_EQ(FailureOf([&] { Present = Files.ProbeIfPresent("LATER"); }), std::nullopt);
  EXPECT_TRUE(Present);
  EXPECT_EQ(FailureOf([&] { Files.ProbeIfPresent("LATLINK"); }), FailureCode::FileNotFound);
  EXPECT_EQ(FailureOf([&] { Files.OpenIfPresent("LATER"); }), FailureCode::PathFileAccessError);
  EXPECT_EQ(Files.DirectoryReads(), 1);
}

}  // namespace
}  // namespace quarnel
