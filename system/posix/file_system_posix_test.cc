/*
 * Runs RealFileSystem against real directories of the host: the tests lay out files, links and
 * pipes, ask for them by DOS name, and compare the failure code, the content and the names left on
 * the host. RealFileSystemTest owns a temporary directory and the fake interrupts that each file
 * system under test refers to. LinkTest moves the file area one level down, so that there is an
 * outside for links to lead to, and runs its tests once for each resolution method. A file system
 * reads a directory's listing once, so host files are mostly laid out before the first opening,
 * and later changes are made on purpose. Some tests change state of the whole process (file mode
 * mask, descriptor limit, alarm) and put it back, so they must not run side by side in one
 * process.
 */
#include "system/posix/file_system_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "system/failure.h"
#include "testing/failure_of_fixture.h"
#include "testing/fake_interrupts.h"
#include "testing/posix/small_disk_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// Collects the rest of File in pieces of at most BufferSize bytes. A short read is no end, only a
// Read of 0 is, so a Read that gave 0 for a pipe that is merely empty would cut the result short;
// the FIFO test relies on this.
std::string ReadAll(InputFile& File, std::size_t BufferSize = 4096) {
  std::string Content;
  std::vector<char> Buffer(BufferSize);
  while (std::size_t Got = File.Read(Buffer.data(), Buffer.size()))
    Content.append(Buffer.data(), Got);
  return Content;
}

// A host directory of its own for each test, removed afterwards.
class RealFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string Pattern = (fs::temp_directory_path() / "quarnel-XXXXXX");
    // mkdtemp replaces the six X's in Pattern's own storage, so Root_ can be taken from Pattern
    // only after the call.
    ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
    Root_ = Pattern;
  }
  void TearDown() override { fs::remove_all(Root_); }

  // Creates or overwrites a host file below Root_. The stream is a temporary that ends with the
  // statement, so the content has reached the file when this returns. A directory within Name must
  // exist already.
  void WriteHost(const std::string& Name, const std::string& Content) {
    std::ofstream(Root_ / Name, std::ios::binary) << Content;
  }
  // A file that does not exist reads as an empty string, like an empty one. A test that must tell
  // the two apart needs HostNames or fs::exists besides.
  std::string ReadHost(const std::string& Name) const {
    std::ifstream File(Root_ / Name, std::ios::binary);
    std::stringstream Content;
    Content << File.rdbuf();
    return Content.str();
  }
  std::vector<std::string> HostNames() const {
    std::vector<std::string> Names;
    for (const fs::directory_entry& Entry : fs::directory_iterator(Root_))
      Names.push_back(Entry.path().filename());
    // A directory is iterated in no particular order. Sorting by bytes makes the result
    // comparable, with upper case before lower case.
    std::sort(Names.begin(), Names.end());
    return Names;
  }
  // What has reached the one new file of an output that is still being
  // written here, found among this process's descriptors: it has no name
  // yet, or only a dot-name.
  std::string WrittenSoFar() const {
    for (const fs::directory_entry& Entry : fs::directory_iterator("/proc/self/fd")) {
      // With an error code read_symlink does not throw, so an entry that cannot be read is skipped
      // and the search goes on.
      std::error_code Unreadable;
      const std::string Target = fs::read_symlink(Entry.path(), Unreadable).string();
      // The slash at the end leaves out a descriptor of Root_ itself, which the file system holds
      // open: its target is the path without a slash.
      const std::string Folder = Root_.string() + "/";
      if (Unreadable || !Target.starts_with(Folder)) continue;
      const std::string Name = Target.substr(Folder.size());
      // Linux shows a file opened without a name as "#" and its inode number within its directory.
      // Only outputs directly in Root_ match, as one in a subdirectory has the subdirectory's name
      // in front.
      if (Name.starts_with("#") || Name.starts_with(".quarnel-")) {
        // Opening the /proc entry gives a description of its own with its own offset, so reading
        // from the start does not move the place where the output goes on writing.
        std::ifstream File(Entry.path(), std::ios::binary);
        std::stringstream Content;
        Content << File.rdbuf();
        return Content.str();
      }
    }
    // The empty result alone would look like a new file that has received nothing yet. The
    // recorded failure keeps a comparison with "" from passing when there is no such file.
    ADD_FAILURE() << "no new file is being written";
    return {};
  }
  // A failure to open or read leaves by exception, so under FailureOf a string that was to be
  // assigned from this keeps its former value.
  std::string ReadDos(FileSystem& Files, std::string_view Name) {
    std::unique_ptr<InputFile> File = Files.OpenForReading(Name);
    std::string Content = ReadAll(*File);
    File->Close();
    return Content;
  }

  fs::path Root_;
  // File systems hold this by reference. As a member of the fixture it outlives those that are
  // local to a test body.
  FakeInterrupts Breaks_;
};

TEST_F(RealFileSystemTest, HostNamesInAnyCaseStandForOneDosFile) {
  // 'R' (0x52) sorts before 'r' (0x72), so ReadMe.TXT comes ahead of readme.txt and its content is
  // the one expected below.
  WriteHost("readme.txt", "lower");
  WriteHost("ReadMe.TXT", "mixed");
  WriteHost("descript.ion", "list");
  {
    RealFileSystem Files(Root_.string(), Breaks_);
    EXPECT_EQ(ReadDos(Files, "readme.txt"), "mixed");  // First in byte order.
    EXPECT_EQ(ReadDos(Files, "DESCRIPT.ION"), "list");
    // Without a dot, the first eight characters are the name and the next three the extension:
    // "descript" and "ion" make DESCRIPT.ION.
    EXPECT_EQ(ReadDos(Files, "description"), "list");
  }
  // The new name gets a fresh file system, as an earlier one would go by the listing it has read.
  // README.TXT also comes first in byte order: its second letter 'E' (0x45) is below the 'e'
  // (0x65) of ReadMe.TXT.
  WriteHost("README.TXT", "upper");
  RealFileSystem Files(Root_.string(), Breaks_);
  EXPECT_EQ(ReadDos(Files, "ReadMe.txt"), "upper");
}

TEST_F(RealFileSystemTest, OutcomesOfOpeningForReading) {
  WriteHost("README.TXT", "x");
  fs::create_directory(Root_ / "sub");
  WriteHost("sub/Inner.txt", "inner");
  WriteHost("sub/lower.txt", "lower");
  fs::create_directory_symlink("sub", Root_ / "LINKDIR");
  fs::create_symlink("README.TXT", Root_ / "LINK.TXT");
  fs::create_symlink("nowhere", Root_ / "DANGLE");
  // This host name is too long for a DOS name, so nothing reaches it: asked for in full it is a
  // bad file name, and LONGFILE.NAM, its first eight and next three characters, is not found.
  WriteHost("longfilename.txt", "unreachable");
  // An Expected of nullopt means that the opening succeeds. A missing last part of a path is
  // FileNotFound, while a part before it that is missing, dangling or no directory is
  // PathNotFound: compare DANGLE with DANGLE\X.
  struct Case {
    std::string_view Name;
    std::optional<FailureCode> Expected;
  };
  const Case Cases[] = {
      {"README.TXT", std::nullopt},
      {"LINK.TXT", std::nullopt},
      {"SUB\\INNER.TXT", std::nullopt},
      {"SUB\\LOWER.TXT", std::nullopt},
      {"SUB\\LOWER.TX", FailureCode::FileNotFound},
      {"/sub/inner.txt", std::nullopt},
      {"LINKDIR\\INNER.TXT", std::nullopt},
      {"KYBD:", std::nullopt},
      {"SUB", FailureCode::PathFileAccessError},
      {"LINKDIR", FailureCode::PathFileAccessError},
      {"\\", FailureCode::PathFileAccessError},
      {"MISSING.TXT", FailureCode::FileNotFound},
      {"SUB\\MISSING", FailureCode::FileNotFound},
      {"DANGLE", FailureCode::FileNotFound},
      {"LONGFILE.NAM", FailureCode::FileNotFound},
      {"NODIR\\X.TXT", FailureCode::PathNotFound},
      {"README.TXT\\X", FailureCode::PathNotFound},
      {"DANGLE\\X", FailureCode::PathNotFound},
      {"LONGFILENAME.TXT", FailureCode::BadFileName},
      {"*.TXT", FailureCode::BadFileName},
      {"D:README.TXT", FailureCode::DeviceUnavailable},
      {"SCRN:", FailureCode::BadFileMode},
      {"lpt1:", FailureCode::BadFileMode},
      {"PIPE:", FailureCode::FeatureRemoved},
      {"COM1:", FailureCode::DeviceUnavailable},
  };
  RealFileSystem Files(Root_.string(), Breaks_);
  for (const Case& Each : Cases) {
    EXPECT_EQ(FailureOf([&] { Files.OpenForReading(Each.Name)->Close(); }), Each.Expected)
        << Each.Name;
    // The probe, which keeps no file, has the same outcomes, a missing file
    // as its result.
    EXPECT_EQ(ProbeOutcome(Files, Each.Name), Each.Expected) << Each.Name;
  }
  // None of the refusals above counts as a device error, not even DeviceUnavailable for D: and
  // COM1:, so the details stay empty.
  EXPECT_EQ(Files.LastDeviceError().Code, 0);
  EXPECT_EQ(Files.LastDeviceError().Name, "");
}

TEST_F(RealFileSystemTest, EachDirectoryIsListedOnce) {
  fs::create_directory(Root_ / "SUB");
  for (int Number = 0; Number < 300; ++Number) {
    WriteHost("f" + std::to_string(Number) + ".txt", "");
    WriteHost("SUB/G" + std::to_string(Number), "");
  }
  RealFileSystem Files(Root_.string(), Breaks_);
  for (int Number = 0; Number < 300; ++Number)
    Files.OpenForReading("F" + std::to_string(Number) + ".TXT")->Close();
  // A name missing from the listing is answered without reading the directory again, which the
  // count of 1 below confirms.
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading("MISSING"); }), FailureCode::FileNotFound);
  EXPECT_EQ(Files.DirectoryReads(), 1);
  for (int Number = 0; Number < 300; ++Number)
    Files.OpenForReading("SUB\\G" + std::to_string(Number))->Close();
  EXPECT_EQ(Files.DirectoryReads(), 2);
}

TEST_F(RealFileSystemTest, ReadGivesTheWholeContentAtAnyBufferSize) {
  std::string Content;
  // As 7 and 256 have no common factor, each run of 256 bytes holds every byte value once.
  for (int Index = 0; Index < 200000; ++Index)
    Content += static_cast<char>((Index * 7) % 256);  // NUL, CR, ^Z too.
  WriteHost("BIG.DAT", Content);
  RealFileSystem Files(Root_.string(), Breaks_);
  // The sizes cover buffers that do not divide the 200,000 bytes evenly (3 leaves 2 over, 65,536
  // leaves 3,392) and one that is larger than the whole file.
  for (std::size_t BufferSize : {1u, 3u, 4096u, 65536u, 300000u}) {
    std::unique_ptr<InputFile> File = Files.OpenForReading("BIG.DAT");
    EXPECT_EQ(ReadAll(*File, BufferSize), Content) << BufferSize;
    // The end is reported again on a further read. Content serves as the buffer, so a byte stored
    // here by mistake would also spoil the comparison in the next round.
    EXPECT_EQ(File->Read(Content.data(), 1), 0u);
  }
}

// A hang ends the test binary instead of stalling it.
struct HangGuard {
  // SIGALRM ends the process by default. A process has one alarm only, so a second guard within
  // the first would replace its time and, when it ends, cancel it.
  HangGuard() { alarm(20); }
  ~HangGuard() { alarm(0); }
};

TEST_F(RealFileSystemTest, FifoOpensWithoutBlockingAndReadWaitsForData) {
  ASSERT_EQ(mkfifo((Root_ / "FIFO").c_str(), 0600), 0);
  HangGuard Guard;
  RealFileSystem Files(Root_.string(), Breaks_);
  Files.OpenForReading("FIFO")->Close();  // No writer: must not block.
  EXPECT_TRUE(Files.ProbeIfPresent("FIFO"));

  std::unique_ptr<InputFile> File = Files.OpenForReading("fifo");
  // Opening the write end without blocking fails with ENXIO while nobody has the FIFO open for
  // reading, so File has to be opened first. With the writer there, an empty pipe means "no data
  // yet" and no longer the end.
  int Writer = open((Root_ / "FIFO").c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(Writer, 0);
  // The delay lets the read below start on an empty pipe. Closing the write end is what gives
  // ReadAll its end, and the jthread joins when it goes out of scope, so Writer is closed before
  // the test is over.
  std::jthread Late([Writer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(write(Writer, "hello", 5), 5);
    close(Writer);
  });
  EXPECT_EQ(ReadAll(*File), "hello");  // Not 0 from the empty pipe at once.
}

// A read that waits ends with what the interrupts it was handed report:
// Ctrl-Break, or a stop request with its signal.
TEST_F(RealFileSystemTest, AReadThatWaitsEndsWithTheBreakOrStopOfItsInterrupts) {
  ASSERT_EQ(mkfifo((Root_ / "FIFO").c_str(), 0600), 0);
  HangGuard Guard;
  RealFileSystem Files(Root_.string(), Breaks_);
  // 0 stands for Ctrl-Break, which carries no signal, and SIGTERM for a stop request. Both fields
  // are set anew in each round, so that the break of the first does not linger in the second.
  for (const int Signal : {0, SIGTERM}) {
    std::unique_ptr<InputFile> File = Files.OpenForReading("FIFO");
    // The writer has to stay open until the read has ended: without one the read would find the
    // end of the file and return 0 instead of waiting.
    const int Writer = open((Root_ / "FIFO").c_str(), O_WRONLY | O_NONBLOCK);  // writes nothing
    ASSERT_GE(Writer, 0);
    Breaks_.BreakPending = Signal == 0;
    Breaks_.StopSignal = Signal;
    char Byte;
    try {
      File->Read(&Byte, 1);
      ADD_FAILURE() << "the read did not end for " << Signal;
    } catch (const BreakRequested& Requested) {
      EXPECT_EQ(Requested.Signal, Signal);
    }
    close(Writer);
  }
}

TEST_F(RealFileSystemTest, ReadOnlyFileOrDirectoryIsRefusedForWriting) {
  WriteHost("FILES.BBS", "old listing");
  chmod((Root_ / "FILES.BBS").c_str(), 0444);
  fs::create_directory(Root_ / "filesbbs.err");
  WriteHost("files.fix", "lower case");  // a file the index keeps no entry for
  chmod((Root_ / "files.fix").c_str(), 0444);
  RealFileSystem Files(Root_.string(), Breaks_);
  // Refused for root as well: no write bit is the read-only attribute.
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILES.BBS"); }),
            FailureCode::PathFileAccessError);
  EXPECT_EQ(ReadHost("FILES.BBS"), "old listing");
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILESBBS.ERR"); }),
            FailureCode::PathFileAccessError);
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILES.FIX"); }),
            FailureCode::PathFileAccessError);
  EXPECT_EQ(ReadHost("files.fix"), "lower case");
  // The refused openings have created and renamed nothing. In byte order 'F' comes before 'f', and
  // '.' before the 'b' of "filesbbs".
  EXPECT_EQ(HostNames(), (std::vector<std::string>{"FILES.BBS", "files.fix", "filesbbs.err"}));
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("NODIR\\FILES.BBS"); }),
            FailureCode::PathNotFound);
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("KYBD:"); }), FailureCode::BadFileMode);
}

TEST_F(RealFileSystemTest, NewFileIsCreatedUpperCaseWithDefaultPermissions) {
  // 0666 less 027 leaves the 0640 expected below. The mask is put back as soon as the file is
  // open, so the mode has to be settled by the opening and not at Close.
  mode_t Previous = umask(027);
  RealFileSystem Files(Root_.string(), Breaks_);
  std::unique_ptr<OutputFile> File = Files.OpenForWriting("files.bbs");
  umask(Previous);
  File->Write("line\r\n");
  EXPECT_EQ(ReadHost("FILES.BBS"), "");  // Still in the buffer.
  File->Close();
  EXPECT_EQ(HostNames(), std::vector<std::string>{"FILES.BBS"});
  EXPECT_EQ(ReadHost("FILES.BBS"), "line\r\n");
  EXPECT_EQ(fs::status(Root_ / "FILES.BBS").permissions(), fs::perms(0640));
  // The index knows the new file without listing the directory again.
  EXPECT_EQ(ReadDos(Files, "FILES.BBS"), "line\r\n");
  EXPECT_EQ(Files.DirectoryReads(), 1);
}

TEST_F(RealFileSystemTest, ExistingFileInAnotherCaseIsEmptiedAndReused) {
  WriteHost("files.bbs", "an old and longer listing");
  RealFileSystem Files(Root_.string(), Breaks_);
  std::unique_ptr<OutputFile> File = Files.OpenForWriting("FILES.BBS");
  File->Write("new");
  // Neither Write nor Settle changes what stands under the name; the new content appears there
  // with Close. The host's own spelling, files.bbs, is kept rather than replaced by the upper-case
  // DOS name.
  File->Settle();
  EXPECT_EQ(ReadHost("files.bbs"), "an old and longer listing")
      << "kept until the new one is whole";
  File->Close();
  EXPECT_EQ(HostNames(), std::vector<std::string>{"files.bbs"});
  EXPECT_EQ(ReadHost("files.bbs"), "new");
}

TEST_F(RealFileSystemTest, OutputReachesTheFileWhenTheBufferFillsAndAtClose) {
  std::string Line(1000, 'x');
  RealFileSystem Files(Root_.string(), Breaks_);
  std::unique_ptr<OutputFile> File = Files.OpenForWriting("OUT.TXT");
  for (int Count = 0; Count < 65; ++Count) File->Write(Line);
  EXPECT_EQ(WrittenSoFar(), "");  // 65,000 bytes: less than 64 KiB.
  // This brings the total to 66,000 bytes. One full buffer of 65,536 goes out and the remaining
  // 464 wait for Close.
  File->Write(Line);
  EXPECT_EQ(WrittenSoFar().size(), 65536u);
  EXPECT_FALSE(fs::exists(Root_ / "OUT.TXT")) << "no name before the file is whole";
  File->Close();
  EXPECT_EQ(ReadHost("OUT.TXT"), std::string(66000, 'x'));
}

TEST_F(RealFileSystemTest, LinesReachTheFileWhenTheBufferFillsAsSingleWritesWould) {
  // 65 lines of 13 + 986 + CR LF (1,001 bytes) and one of 471 fill the
  // 64 KiB buffer exactly, which then goes to the file at once; the next
  // line waits in the buffer.
  const std::string Indent(13, ' ');
  const std::string Body(986, 'x');
  std::string Expected;
  RealFileSystem Files(Root_.string(), Breaks_);
  std::unique_ptr<OutputFile> File = Files.OpenForWriting("OUT.TXT");
  for (int Count = 0; Count < 65; ++Count) {
    File->WriteLine(Indent, Body);
    Expected += Indent + Body + "\r\n";
  }
  File->WriteLine("", Body.substr(0, 469));
  Expected += Body.substr(0, 469) + "\r\n";
  EXPECT_EQ(WrittenSoFar(), Expected);
  // These 1,001 bytes find an empty buffer and stay there until Close, when the file reaches
  // 66,537 bytes.
  File->WriteLine(Indent, Body);
  Expected += Indent + Body + "\r\n";
  EXPECT_EQ(WrittenSoFar().size(), 65536u);
  File->Close();
  EXPECT_EQ(ReadHost("OUT.TXT"), Expected);
}

TEST_F(RealFileSystemTest, FullDiskRaisesWhenTheBufferIsWrittenOut) {
  // The disk is set up before the file system, which holds its root open from construction on, and
  // being declared first it also outlives Files and both outputs.
  SmallDisk Disk(Root_.string(), 64 * 1024);
  if (!Disk.Mounted()) GTEST_SKIP() << Disk.Refusal();
  Disk.LeaveFree(0);
  RealFileSystem Files(Root_.string(), Breaks_);
  std::unique_ptr<OutputFile> Small = Files.OpenForWriting("FILES.BBS");
  Small->Write("a short listing\r\n");
  // The 17 bytes fit in the buffer, so Write has nothing to fail on and the full disk shows only
  // at Close. The 70,000 bytes further down exceed the buffer and fail within Write itself.
  EXPECT_EQ(FailureOf([&] { Small->Close(); }), FailureCode::DiskFull);
  EXPECT_EQ(FailureOf([&] { Small->Close(); }), std::nullopt);  // Closed.
  // No longer open for writing, and as it was before: there was none.
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading("FILES.BBS"); }), FailureCode::FileNotFound);

  std::unique_ptr<OutputFile> Large = Files.OpenForWriting("FILES.BBS");
  EXPECT_EQ(FailureOf([&] { Large->Write(std::string(70000, 'x')); }), FailureCode::DiskFull);
  // What could not be written is dropped, so closing has nothing to fail on.
  EXPECT_EQ(FailureOf([&] { Large->Close(); }), std::nullopt);
  // A full disk has a failure code of its own and does not set the device details.
  EXPECT_EQ(Files.LastDeviceError().Code, 0);
}

TEST_F(RealFileSystemTest, OutputFileIsAlreadyOpenUnderAnyFormOfItsName) {
  RealFileSystem Files(Root_.string(), Breaks_);
  std::unique_ptr<OutputFile> Listing = Files.OpenForWriting("FILES.BBS");
  // All four spellings come down to FILES.BBS in the root of C:, the extension of "files.bbsx"
  // being cut to three characters.
  for (std::string_view Name : {"FILES.BBS", ".\\FILES.BBS", "files.bbsx", "C:/FILES.BBS"})
    EXPECT_EQ(FailureOf([&] { Files.OpenForReading(Name); }), FailureCode::FileAlreadyOpen) << Name;
  Listing->Close();
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading(".\\FILES.BBS"); }), std::nullopt);

  Listing = Files.OpenForWriting("FILES.BBS");
  Listing.reset();  // Dropped unclosed: closed all the same.
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading("FILES.BBS"); }), std::nullopt);
}

TEST_F(RealFileSystemTest, NoFreeHandleIsTooManyFiles) {
  WriteHost("README.TXT", "x");
  RealFileSystem Files(Root_.string(), Breaks_);
  Files.OpenForReading("README.TXT")->Close();  // The listing is read now.
  // dup returns the lowest free descriptor number, which is free again after the close. The limit
  // is one more than the highest number allowed, so with Lowest at 5, say, a limit of 5 permits
  // only 0 to 4, which are all taken: files already open keep working and each new one fails.
  int Lowest = dup(0);
  ASSERT_GE(Lowest, 0);
  close(Lowest);
  rlimit Saved;
  getrlimit(RLIMIT_NOFILE, &Saved);
  rlimit Tight = Saved;
  Tight.rlim_cur = static_cast<rlim_t>(Lowest);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &Tight), 0);
  // Both outcomes are kept and compared only after the limit is restored, so that reporting a
  // mismatch does not itself run short of descriptors.
  std::optional<FailureCode> Reading = FailureOf([&] { Files.OpenForReading("README.TXT"); });
  std::optional<FailureCode> Writing = FailureOf([&] { Files.OpenForWriting("FILES.BBS"); });
  setrlimit(RLIMIT_NOFILE, &Saved);
  EXPECT_EQ(Reading, FailureCode::TooManyFiles);
  EXPECT_EQ(Writing, FailureCode::TooManyFiles);
}

TEST_F(RealFileSystemTest, UnopenableRootIsPathNotFound) {
  RealFileSystem Files((Root_ / "missing").string(), Breaks_);
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading("README.TXT"); }), FailureCode::PathNotFound);
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILES.BBS"); }), FailureCode::PathNotFound);
}

// --- Links, on both ways of keeping paths beneath the area: the kernel's
// (openat2) and the walk that kernels without it get.

// Root_/area is the file area; Root_/outside and the links that lead there
// lie beside it.
class LinkTest : public RealFileSystemTest,
                 public ::testing::WithParamInterface<BeneathOpener::Method> {
 public:
  // The base goes first, as it makes Root_. The members are public because the case tables below
  // reach them through a plain LinkTest reference from lambdas, where protected access would not
  // compile.
  void SetUp() override {
    RealFileSystemTest::SetUp();
    Area_ = Root_ / "area";
    Outside_ = Root_ / "outside";
    fs::create_directories(Area_ / "sub");
    fs::create_directories(Outside_);
    WriteHost("area/INSIDE.TXT", "inside");
    WriteHost("area/sub/INNER.TXT", "inner");
    WriteHost("outside/SECRET.TXT", "secret");
  }
  // The target is stored as written and need not exist. A relative one counts from the folder that
  // holds the link, not from Area_: "../INSIDE.TXT" in sub leads to the area's INSIDE.TXT.
  void Link(const std::string& Target, const std::string& Name) const {
    fs::create_symlink(Target, Area_ / Name);
  }
  // The root is Area_, not Root_. The result is built directly in the caller's variable, so the
  // class need not be movable. Tests whose variable is also called Files must write this->Files(),
  // as the variable hides the method.
  RealFileSystem Files() { return RealFileSystem(Area_.string(), Breaks_, GetParam()); }
  fs::path Area_;
  fs::path Outside_;
};

INSTANTIATE_TEST_SUITE_P(BothResolutions, LinkTest,
                         ::testing::Values(BeneathOpener::Method::Kernel,
                                           BeneathOpener::Method::Walk),
                         [](const auto& Info) {
                           return Info.param == BeneathOpener::Method::Kernel ? "Kernel" : "Walk";
                         });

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
  // Making a device node takes privileges that the test may not have. Without them DEVLINK is a
  // dangling link, and the table expects FileNotFound instead of a refusal.
  const bool HaveDevice = mknod((Area_ / "null.dev").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  Link("null.dev", "DEVLINK");
  // Content is left empty for a failing case, which matches the string that ReadDos never came to
  // assign.
  struct Case {
    std::string_view Name;
    std::optional<FailureCode> Expected;
    std::string_view Content = "";
  };
  // A\DIRLINK\UP.TXT, for example, goes from A back to the area, by DIRLINK into sub, and by
  // UP.TXT's "../INSIDE.TXT" up to the area again: it never rises above the root, so it opens.
  // ROUND.TXT ends at the same file but passes through the parent of the area, and is refused.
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
  RealFileSystem Files = this->Files();
  // Only the walk is certain to be what was asked for. A file system asked for the kernel's way
  // may report the walk where openat2 is lacking, so that case is not checked.
  if (GetParam() == BeneathOpener::Method::Walk) {
    EXPECT_EQ(Files.Resolution(), BeneathOpener::Method::Walk);
  }
  for (const Case& Each : Cases) {
    std::string Content;
    EXPECT_EQ(FailureOf([&] { Content = ReadDos(Files, Each.Name); }), Each.Expected) << Each.Name;
    EXPECT_EQ(Content, Each.Content) << Each.Name;
    EXPECT_EQ(ProbeOutcome(Files, Each.Name), Each.Expected) << Each.Name;
  }
  if (HaveDevice) {
    // Named directly, the device node passes the probe; it is the link to it that is refused.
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
    // This removes the link or the extra hard link itself and leaves its target alone. It has to
    // come before Make, which cannot create a name that exists, and the file system is made after
    // both so that its listing shows the new entry.
    fs::remove(Area_ / "FILES.BBS");
    Case.Make(*this);
    RealFileSystem Files = this->Files();
    EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILES.BBS"); }),
              FailureCode::PathFileAccessError);
    EXPECT_EQ(ReadHost("area/INSIDE.TXT"), "inside");
    EXPECT_EQ(ReadHost("outside/SECRET.TXT"), "secret");
    // Opening the dangling link for writing must not create the file it points to.
    EXPECT_FALSE(fs::exists(Area_ / "NEW.TXT"));
  }
}

TEST_P(LinkTest, AnOutputIsNeverTheListBeingRead) {
  // DESCRIPT.ION reached through a link inside the area: the listing may
  // not be the same file.
  Link("FILES.BBS", "DESCRIPT.ION");
  WriteHost("area/FILES.BBS", "the list");
  RealFileSystem Files = this->Files();
  // List has to stay open during the attempt to write: being open for reading is what makes the
  // file behind FILES.BBS off limits.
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
    // This descriptor stays with the old file whatever happens to its name. If the output were
    // emptied in place, the pread below would give 0 bytes instead of the 11 of "old listing".
    const int Old = open((Root_ / Host).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(Old, 0);
    RealFileSystem Files = this->Files();
    std::unique_ptr<OutputFile> Listing = Files.OpenForWriting(Name);
    Listing->Write("new");
    Listing->Close();
    // Reading at most 31 bytes into 32 zeroed ones keeps the text terminated for the string
    // comparison.
    char Kept[32] = {};
    EXPECT_EQ(pread(Old, Kept, sizeof Kept - 1, 0), 11);
    EXPECT_STREQ(Kept, "old listing");
    close(Old);
    EXPECT_EQ(ReadHost(Host), "new");
    struct stat Status;
    ASSERT_EQ(stat((Root_ / Host).c_str(), &Status), 0);
    EXPECT_EQ(Status.st_mode & 0777, 0640u);
  }
  // The search goes into sub too, since a replacement there could leave its temporary name in that
  // directory.
  for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Area_))
    EXPECT_EQ(Entry.path().filename().string().rfind(".quarnel-", 0), std::string::npos)
        << Entry.path();
}

// A new output is the program's own, whatever the mask takes from it.
TEST_P(LinkTest, ANewOutputIsWrittenUnderAMaskThatTakesEveryWriteBit) {
  // 0666 less 0222 is 0444, so the new file has no write bit. Writing must go on through the
  // descriptor that created it, as opening the file again for writing could be refused. The mask
  // stays in force until after Close, and FailureOf turns a failure into a value, so the line that
  // restores the mask is still reached.
  const mode_t Before = umask(0222);
  RealFileSystem Files = this->Files();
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
  RealFileSystem Files = this->Files();
  // A fixed start makes the paths the same on each run, so a failure can be repeated.
  std::uint64_t State = 1;
  for (int Line = 0; Line < 2000; ++Line) {
    std::string Name;
    // Each step leads back to the area; the path stays within 129 characters.
    for (int Level = 0; Level < 30; ++Level) {
      // The product is meant to wrap around at 64 bits. The step is chosen by the top two bits, as
      // the low bits of such a generator repeat after short periods. The values 0 and 1 give A and
      // B, while 2 and 3 both give SUB\UP, so about half of the steps pass through sub.
      State = State * 6364136223846793005ull + 1442695040888963407ull;
      const std::string_view Step = (State >> 62) == 0   ? "A\\"
                                    : (State >> 62) == 1 ? "B\\"
                                                         : "SUB\\UP\\";
      // With at most 110 characters here, INSIDE.TXT brings the path to 120 at most.
      if (Name.size() + Step.size() > 110) break;
      Name += Step;
    }
    std::string Content;
    ASSERT_EQ(FailureOf([&] { Content = ReadDos(Files, Name + "INSIDE.TXT"); }), std::nullopt)
        << Name;
    ASSERT_EQ(Content, "inside") << Name;
  }
  // The many spellings share two listings, so a directory is recognised by what it is and not by
  // the path that led to it.
  EXPECT_EQ(Files.DirectoryReads(), 2);  // the area and sub
}

TEST_P(LinkTest, TheAreaOpenedAtTheStartStaysTheArea) {
  RealFileSystem Files = this->Files();
  // The path now names another directory with a file of the same name, so "inside" can only come
  // from the directory held open since construction.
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
  RealFileSystem Files = this->Files();
  // The listing has been read by the time these two return. The changes that follow are therefore
  // unknown to it, and the count at the end confirms that it is not read again.
  EXPECT_EQ(FailureOf([&] { Files.ProbeIfPresent("LISTED"); }), FailureCode::PathFileAccessError);
  EXPECT_EQ(FailureOf([&] { Files.ProbeIfPresent("DIRLINK"); }), FailureCode::PathFileAccessError);
  fs::remove(Area_ / "plain.txt");
  fs::create_directory(Area_ / "plain.txt");
  fs::create_directory(Area_ / "later");
  fs::create_symlink("INSIDE.TXT", Area_ / "latlink");
  bool Present = false;
  EXPECT_EQ(FailureOf([&] { Present = Files.ProbeIfPresent("PLAIN.TXT"); }), std::nullopt);
  EXPECT_TRUE(Present);
  // Present is still true from the probe before. It counts only together with the nullopt, which
  // shows that the probe returned and assigned it.
  EXPECT_EQ(FailureOf([&] { Present = Files.ProbeIfPresent("LATER"); }), std::nullopt);
  EXPECT_TRUE(Present);
  // The target INSIDE.TXT is there and is a regular file, so the failure comes from the link not
  // being followed.
  EXPECT_EQ(FailureOf([&] { Files.ProbeIfPresent("LATLINK"); }), FailureCode::FileNotFound);
  // The same name that the probe just took for a file is refused here, because opening for reading
  // looks at what was opened and finds a directory.
  EXPECT_EQ(FailureOf([&] { Files.OpenIfPresent("LATER"); }), FailureCode::PathFileAccessError);
  EXPECT_EQ(Files.DirectoryReads(), 1);
}

}  // namespace
}  // namespace quarnel
