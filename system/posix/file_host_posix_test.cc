/*
 * Exercises the DOS file view over a PosixFileHost against real files in the fixture's directory
 * Root_. A test lays out host files, opens DOS names through its DosFileView, and judges the
 * outcome by the failure code FailureOf returns and by what is then found on the host. A view
 * reads a directory's listing once and keeps it, so host files are laid out before the view's
 * first opening there. Output collects in a 64 KiB buffer and gets its name only at Close, so
 * WrittenSoFar shows the state before Close and ReadHost the state after. Settings that belong to
 * the whole process, such as the umask, the descriptor limit and the alarm, are put back by
 * whoever changes them.
 */
#include "system/posix/file_host_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "system/dos/dos_file_view.h"
#include "system/failure.h"
#include "testing/failure_of_fixture.h"
#include "testing/posix/host_directory_fixture.h"
#include "testing/posix/small_disk_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

TEST_F(PosixFileSystemTest, HostNamesInAnyCaseStandForOneDosFile) {
  WriteHost("readme.txt", "lower");
  WriteHost("ReadMe.TXT", "mixed");
  WriteHost("descript.ion", "list");
  {
    DosFileView Files(std::make_unique<PosixFileHost>(Root_.string()), Breaks_);
    // Upper-case letters sort before lower-case ones in bytes, so ReadMe.TXT wins over readme.txt
    // at the second letter's neighbour, 'R' (0x52) against 'r' (0x72).
    EXPECT_EQ(ReadDos(Files, "readme.txt"), "mixed");  // First in byte order.
    EXPECT_EQ(ReadDos(Files, "DESCRIPT.ION"), "list");
    // A name without a dot is cut after eight characters and the rest becomes the extension:
    // "description" is "descript" plus "ion", the same file as DESCRIPT.ION.
    EXPECT_EQ(ReadDos(Files, "description"), "list");
  }
  WriteHost("README.TXT", "upper");
  // A second view is needed because the listing is kept per view. README.TXT now comes first,
  // since 'E' sorts before the 'e' of ReadMe.TXT.
  DosFileView Files(std::make_unique<PosixFileHost>(Root_.string()), Breaks_);
  EXPECT_EQ(ReadDos(Files, "ReadMe.txt"), "upper");
}

TEST_F(PosixFileSystemTest, OutcomesOfOpeningForReading) {
  WriteHost("README.TXT", "x");
  fs::create_directory(Root_ / "sub");
  WriteHost("sub/Inner.txt", "inner");
  WriteHost("sub/lower.txt", "lower");
  fs::create_directory_symlink("sub", Root_ / "LINKDIR");
  fs::create_symlink("README.TXT", Root_ / "LINK.TXT");
  fs::create_symlink("nowhere", Root_ / "DANGLE");
  WriteHost("longfilename.txt", "unreachable");
  // Expected is the failure code of the opening, or nullopt when the name must open.
  struct Case {
    std::string_view Name;
    std::optional<FailureCode> Expected;
  };
  // The last part of a path and the parts before it fail differently: a missing or dangling last
  // name is FileNotFound, while a missing directory, a plain file or a dangling link in a
  // directory's place is PathNotFound. LONGFILE.NAM shows that longfilename.txt, too long for a
  // DOS name, is not reachable under a shortened form either.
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
  DosFileView Files(std::make_unique<PosixFileHost>(Root_.string()), Breaks_);
  for (const Case& Each : Cases) {
    EXPECT_EQ(FailureOf([&] { Files.OpenForReading(Each.Name)->Close(); }), Each.Expected)
        << Each.Name;
    // The probe, which keeps no file, has the same outcomes, a missing file
    // as its result.
    EXPECT_EQ(ProbeOutcome(Files, Each.Name), Each.Expected) << Each.Name;
  }
  // Refused names, device names included, are not device errors, so the device details must still
  // be clear after the whole table.
  EXPECT_EQ(Files.LastDeviceError().Code, 0);
  EXPECT_EQ(Files.LastDeviceError().Name, "");
}

TEST_F(PosixFileSystemTest, EachDirectoryIsListedOnce) {
  fs::create_directory(Root_ / "SUB");
  for (int Number = 0; Number < 300; ++Number) {
    WriteHost("f" + std::to_string(Number) + ".txt", "");
    WriteHost("SUB/G" + std::to_string(Number), "");
  }
  DosFileView Files(std::make_unique<PosixFileHost>(Root_.string()), Breaks_);
  for (int Number = 0; Number < 300; ++Number)
    Files.OpenForReading("F" + std::to_string(Number) + ".TXT")->Close();
  // A missing name is answered from the kept listing too, so the count below stays at 1; the first
  // name in SUB then adds the second reading.
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading("MISSING"); }), FailureCode::FileNotFound);
  EXPECT_EQ(Files.DirectoryReads(), 1);
  for (int Number = 0; Number < 300; ++Number)
    Files.OpenForReading("SUB\\G" + std::to_string(Number))->Close();
  EXPECT_EQ(Files.DirectoryReads(), 2);
}

TEST_F(PosixFileSystemTest, ReadGivesTheWholeContentAtAnyBufferSize) {
  std::string Content;
  // The factor 7 is odd, so the pattern runs through all 256 byte values before it repeats, and a
  // read that treated one of them as text would show.
  for (int Index = 0; Index < 200000; ++Index)
    Content += static_cast<char>((Index * 7) % 256);  // NUL, CR, ^Z too.
  WriteHost("BIG.DAT", Content);
  DosFileView Files(std::make_unique<PosixFileHost>(Root_.string()), Breaks_);
  // The sizes cover single bytes, one that does not divide the length (200,000 leaves 2 after
  // threes), and one larger than the file, which must end in a short read.
  for (std::size_t BufferSize : {1u, 3u, 4096u, 65536u, 300000u}) {
    std::unique_ptr<InputFile> File = Files.OpenForReading("BIG.DAT");
    EXPECT_EQ(ReadAll(*File, BufferSize), Content) << BufferSize;
    // At the end of the file a further read keeps giving 0 instead of failing.
    EXPECT_EQ(File->Read(Content.data(), 1), 0u);
  }
}

// A hang ends the test binary instead of stalling it.
struct HangGuard {
  // SIGALRM has no handler here, so its default action ends the process after 20 seconds.
  HangGuard() { alarm(20); }
  // Cancels the pending alarm, which would otherwise go off in a later test.
  ~HangGuard() { alarm(0); }
};

TEST_F(PosixFileSystemTest, FifoOpensWithoutBlockingAndReadWaitsForData) {
  ASSERT_EQ(mkfifo((Root_ / "FIFO").c_str(), 0600), 0);
  HangGuard Guard;
  DosFileView Files(std::make_unique<PosixFileHost>(Root_.string()), Breaks_);
  Files.OpenForReading("FIFO")->Close();  // No writer: must not block.
  EXPECT_TRUE(Files.ProbeIfPresent("FIFO"));

  // The reader is opened before the writer because a nonblocking open of a FIFO for writing fails
  // with ENXIO while nobody reads it. File is also declared before Late, so the thread is joined
  // before the reading end closes, and its write cannot meet a pipe without a reader.
  std::unique_ptr<InputFile> File = Files.OpenForReading("fifo");
  int Writer = open((Root_ / "FIFO").c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(Writer, 0);
  std::jthread Late([Writer] {
    // The pause lets the read start on an empty pipe that has a writer, the state in which it has
    // to wait. The close that follows the write is the end of file that lets ReadAll return.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(write(Writer, "hello", 5), 5);
    close(Writer);
  });
  EXPECT_EQ(ReadAll(*File), "hello");  // Not 0 from the empty pipe at once.
}

// A read that waits ends with what the interrupts it was handed report:
// Ctrl-Break, or a stop request with its signal.
TEST_F(PosixFileSystemTest, AReadThatWaitsEndsWithTheBreakOrStopOfItsInterrupts) {
  ASSERT_EQ(mkfifo((Root_ / "FIFO").c_str(), 0600), 0);
  HangGuard Guard;
  DosFileView Files(std::make_unique<PosixFileHost>(Root_.string()), Breaks_);
  // 0 stands for Ctrl-Break, which carries no signal; SIGTERM stands for a stop request. Both
  // fields are set in each round, so the break of the first does not carry over into the second.
  for (const int Signal : {0, SIGTERM}) {
    std::unique_ptr<InputFile> File = Files.OpenForReading("FIFO");
    // Held open through the read: without a writer the FIFO would be at its end and the read would
    // give 0 instead of waiting.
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

TEST_F(PosixFileSystemTest, ReadOnlyFileOrDirectoryIsRefusedForWriting) {
  WriteHost("FILES.BBS", "old listing");
  chmod((Root_ / "FILES.BBS").c_str(), 0444);
  fs::create_directory(Root_ / "filesbbs.err");
  WriteHost("files.fix", "lower case");  // a file the index keeps no entry for
  chmod((Root_ / "files.fix").c_str(), 0444);
  DosFileView Files(std::make_unique<PosixFileHost>(Root_.string()), Breaks_);
  // Refused for root as well: no write bit is the read-only attribute.
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILES.BBS"); }),
            FailureCode::PathFileAccessError);
  EXPECT_EQ(ReadHost("FILES.BBS"), "old listing");
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILESBBS.ERR"); }),
            FailureCode::PathFileAccessError);
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILES.FIX"); }),
            FailureCode::PathFileAccessError);
  EXPECT_EQ(ReadHost("files.fix"), "lower case");
  // The refusals leave no trace: no temporary file, and no upper-case FILES.FIX beside the
  // lower-case one.
  EXPECT_EQ(HostNames(), (std::vector<std::string>{"FILES.BBS", "files.fix", "filesbbs.err"}));
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("NODIR\\FILES.BBS"); }),
            FailureCode::PathNotFound);
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("KYBD:"); }), FailureCode::BadFileMode);
}

TEST_F(PosixFileSystemTest, NewFileIsCreatedUpperCaseWithDefaultPermissions) {
  mode_t Previous = umask(027);
  DosFileView Files(std::make_unique<PosixFileHost>(Root_.string()), Breaks_);
  std::unique_ptr<OutputFile> File = Files.OpenForWriting("files.bbs");
  // The mask is back before Close, so the 0640 expected below (0666 less 027) has to be settled by
  // the opening, not by the mask in force when the file gets its name.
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

TEST_F(PosixFileSystemTest, ExistingFileInAnotherCaseIsEmptiedAndReused) {
  WriteHost("files.bbs", "an old and longer listing");
  DosFileView Files(std::make_unique<PosixFileHost>(Root_.string()), Breaks_);
  std::unique_ptr<OutputFile> File = Files.OpenForWriting("FILES.BBS");
  File->Write("new");
  // Settle does not put the new content under the name; the old listing stays readable there until
  // Close. The replacement then takes the host's own spelling, files.bbs, not the upper-case name
  // that was asked for.
  File->Settle();
  EXPECT_EQ(ReadHost("files.bbs"), "an old and longer listing")
      << "kept until the new one is whole";
  File->Close();
  EXPECT_EQ(HostNames(), std::vector<std::string>{"files.bbs"});
  EXPECT_EQ(ReadHost("files.bbs"), "new");
}

TEST_F(PosixFileSystemTest, OutputReachesTheFileWhenTheBufferFillsAndAtClose) {
  std::string Line(1000, 'x');
  DosFileView Files(std::make_unique<PosixFileHost>(Root_.string()), Breaks_);
  std::unique_ptr<OutputFile> File = Files.OpenForWriting("OUT.TXT");
  for (int Count = 0; Count < 65; ++Count) File->Write(Line);
  EXPECT_EQ(WrittenSoFar(), "");  // 65,000 bytes: less than 64 KiB.
  // The 66th line makes 66,000 bytes: 65,536 go to the file and the remaining 464 wait for Close.
  File->Write(Line);
  EXPECT_EQ(WrittenSoFar().size(), 65536u);
  EXPECT_FALSE(fs::exists(Root_ / "OUT.TXT")) << "no name before the file is whole";
  File->Close();
  EXPECT_EQ(ReadHost("OUT.TXT"), std::string(66000, 'x'));
}

TEST_F(PosixFileSystemTest, LinesReachTheFileWhenTheBufferFillsAsSingleWritesWould) {
  // 65 lines of 13 + 986 + CR LF (1,001 bytes) and one of 471 fill the
  // 64 KiB buffer exactly, which then goes to the file at once; the next
  // line waits in the buffer.
  const std::string Indent(13, ' ');
  const std::string Body(986, 'x');
  std::string Expected;
  DosFileView Files(std::make_unique<PosixFileHost>(Root_.string()), Breaks_);
  std::unique_ptr<OutputFile> File = Files.OpenForWriting("OUT.TXT");
  for (int Count = 0; Count < 65; ++Count) {
    File->WriteLine(Indent, Body);
    Expected += Indent + Body + "\r\n";
  }
  // 65 lines of 1,001 bytes make 65,065, which leaves 471 in the buffer: 469 of text and 2 for CR
  // LF.
  File->WriteLine("", Body.substr(0, 469));
  Expected += Body.substr(0, 469) + "\r\n";
  EXPECT_EQ(WrittenSoFar(), Expected);
  File->WriteLine(Indent, Body);
  Expected += Indent + Body + "\r\n";
  // 66,537 bytes have been handed over by now, but the last 1,001 are still in the buffer.
  EXPECT_EQ(WrittenSoFar().size(), 65536u);
  File->Close();
  EXPECT_EQ(ReadHost("OUT.TXT"), Expected);
}

TEST_F(PosixFileSystemTest, FullDiskRaisesWhenTheBufferIsWrittenOut) {
  SmallDisk Disk(Root_.string(), 64 * 1024);
  if (!Disk.Mounted()) GTEST_SKIP() << Disk.Refusal();
  Disk.LeaveFree(0);
  // Built after the disk is mounted, because the host holds its root open from its construction
  // on.
  DosFileView Files(std::make_unique<PosixFileHost>(Root_.string()), Breaks_);
  std::unique_ptr<OutputFile> Small = Files.OpenForWriting("FILES.BBS");
  Small->Write("a short listing\r\n");
  // The short text fits in the buffer, so Write succeeds and the full disk shows only at Close.
  EXPECT_EQ(FailureOf([&] { Small->Close(); }), FailureCode::DiskFull);
  EXPECT_EQ(FailureOf([&] { Small->Close(); }), std::nullopt);  // Closed.
  // No longer open for writing, and as it was before: there was none.
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading("FILES.BBS"); }), FailureCode::FileNotFound);

  std::unique_ptr<OutputFile> Large = Files.OpenForWriting("FILES.BBS");
  // 70,000 bytes are more than the buffer holds, so here Write itself has to write out and fails.
  EXPECT_EQ(FailureOf([&] { Large->Write(std::string(70000, 'x')); }), FailureCode::DiskFull);
  // What could not be written is dropped, so closing has nothing to fail on.
  EXPECT_EQ(FailureOf([&] { Large->Close(); }), std::nullopt);
  EXPECT_EQ(Files.LastDeviceError().Code, 0);
}

TEST_F(PosixFileSystemTest, OutputFileIsAlreadyOpenUnderAnyFormOfItsName) {
  DosFileView Files(std::make_unique<PosixFileHost>(Root_.string()), Breaks_);
  std::unique_ptr<OutputFile> Listing = Files.OpenForWriting("FILES.BBS");
  for (std::string_view Name : {"FILES.BBS", ".\\FILES.BBS", "files.bbsx", "C:/FILES.BBS"})
    EXPECT_EQ(FailureOf([&] { Files.OpenForReading(Name); }), FailureCode::FileAlreadyOpen) << Name;
  Listing->Close();
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading(".\\FILES.BBS"); }), std::nullopt);

  Listing = Files.OpenForWriting("FILES.BBS");
  Listing.reset();  // Dropped unclosed: closed all the same.
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading("FILES.BBS"); }), std::nullopt);
}

TEST_F(PosixFileSystemTest, NoFreeHandleIsTooManyFiles) {
  WriteHost("README.TXT", "x");
  DosFileView Files(std::make_unique<PosixFileHost>(Root_.string()), Breaks_);
  Files.OpenForReading("README.TXT")->Close();  // The listing is read now.
  // dup gives the lowest free descriptor number. Used as the limit below, it leaves no number
  // free: if it is 7, only 0 to 6 are allowed, and those are taken.
  int Lowest = dup(0);
  ASSERT_GE(Lowest, 0);
  close(Lowest);
  rlimit Saved;
  getrlimit(RLIMIT_NOFILE, &Saved);
  rlimit Tight = Saved;
  Tight.rlim_cur = static_cast<rlim_t>(Lowest);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &Tight), 0);
  // The outcomes are kept and compared only after the limit is restored, so that reporting a
  // failure does not itself run out of descriptors.
  std::optional<FailureCode> Reading = FailureOf([&] { Files.OpenForReading("README.TXT"); });
  std::optional<FailureCode> Writing = FailureOf([&] { Files.OpenForWriting("FILES.BBS"); });
  setrlimit(RLIMIT_NOFILE, &Saved);
  EXPECT_EQ(Reading, FailureCode::TooManyFiles);
  EXPECT_EQ(Writing, FailureCode::TooManyFiles);
}

TEST_F(PosixFileSystemTest, UnopenableRootIsPathNotFound) {
  // Constructing the host over a missing root does not throw; the error is kept and raised by each
  // opening, for reading and writing alike.
  DosFileView Files(std::make_unique<PosixFileHost>((Root_ / "missing").string()), Breaks_);
  EXPECT_EQ(FailureOf([&] { Files.OpenForReading("README.TXT"); }), FailureCode::PathNotFound);
  EXPECT_EQ(FailureOf([&] { Files.OpenForWriting("FILES.BBS"); }), FailureCode::PathNotFound);
}

}  // namespace
}  // namespace quarnel
