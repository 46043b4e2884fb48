// A list and named files that are no ordinary files, on the real program
// and the real disk: FIFOs, sockets, devices and links named in lines, a
// DESCRIPT.ION that cannot be read, and lists full of holes and NULs. No
// run hangs, and a list that cannot be read changes no output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/binary_fixture.h"
#include "tests/fault_fixture.h"
#include "tests/guarded_run_fixture.h"
#include "tests/text_check_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

TEST(Fault, SpecialFilesNamedInALineNeverHangTheProbe) {
  TemporaryArea Area;
  std::string List = "plain.txt\r\nfifo.p\r\nsocket.s\r\ndangling.l\r\nloop.l\r\ndirlink.l\r\n";
  Area.Write("plain.txt", "");
  ASSERT_EQ(mkfifo((Area / "fifo.p").c_str(), 0644), 0);
  MakeSocket(Area / "socket.s");
  fs::create_symlink("no/such/file", Area / "dangling.l");
  fs::create_symlink("loop.l", Area / "loop.l");
  fs::create_directory(Area / "dir");
  fs::create_directory_symlink("dir", Area / "dirlink.l");
  // Device nodes, where this user may make them: a null device and the
  // controlling terminal's, which opens nothing here.
  std::vector<std::string> Devices;
  if (mknod((Area / "null.dev").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
    Devices.push_back("NULL.DEV");
  if (mknod((Area / "tty.dev").c_str(), S_IFCHR | 0666, makedev(5, 0)) == 0)
    Devices.push_back("TTY.DEV");
  for (const std::string& Device : Devices) List += Device + "\r\n";
  Area.Write("DESCRIPT.ION", List + "last.txt\r\n");
  Area.Write("last.txt", "");
  const GuardedResult Result =
      RunGuarded(Area.Path(), GuardedRun().Within(std::chrono::seconds(10)));
  ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
  EXPECT_EQ(Result.ExitCode, 0);
  const std::string Listing = Area.Read("FILES.BBS");
  const std::string Errors = Area.Read("FILESBBS.ERR");
  EXPECT_TRUE(IsPrefix("PLAIN.TXT\r\nFIFO.P\r\n", Listing)) << Listing;
  EXPECT_TRUE(Listing.ends_with("LAST.TXT\r\n")) << Listing;
  EXPECT_TRUE(IsPrefix(
      "SOCKET.S not found\r\nDANGLING.L not found\r\nLOOP.L not found\r\nDIRLINK.L not found\r\n",
      Errors))
      << Errors;
  for (const std::string& Device : Devices)  // opened, or refused where devices are off
    EXPECT_NE(Has(Listing, Device + "\r\n"), Has(Errors, Device + " not found\r\n")) << Device;
}

TEST(Fault, ADescriptIonThatCannotBeRead) {
  const struct {
    const char* Name;
    void (*Make)(const std::string& Path);
    int ExitCode;
    const char* Seen;
  } Cases[] = {
      {"a directory", [](const std::string& P) { fs::create_directory(P); }, 1,
       " Internal Error 75   Line 1000 "},
      {"a dangling link", [](const std::string& P) { fs::create_symlink("gone", P); }, 1,
       " Internal Error 53   Line 1000 "},
      // Not a file: refused before any output changes, even if nobody
      // ever writes into the FIFO.
      {"a socket", MakeSocket, 1, " Internal Error 75   Line 1000 "},
      {"a FIFO", [](const std::string& P) { ASSERT_EQ(mkfifo(P.c_str(), 0644), 0); }, 1,
       " Internal Error 75   Line 1000 "},
      {"a link to a FIFO",
       [](const std::string& P) {
         ASSERT_EQ(mkfifo((P + ".fifo").c_str(), 0644), 0);
         fs::create_symlink(fs::path(P).filename().string() + ".fifo", P);
       },
       1, " Internal Error 75   Line 1000 "},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TemporaryArea Area;
    Case.Make(Area / "DESCRIPT.ION");
    WriteOldOutputs(Area);
    const GuardedResult Result =
        RunGuarded(Area.Path(), GuardedRun().Within(std::chrono::seconds(10)));
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, Case.ExitCode);
    EXPECT_TRUE(Has(Result.Output, Case.Seen)) << Result.Output;
    for (const auto& [Name, Content] : OldOutputs) EXPECT_EQ(Area.Read(Name), Content) << Name;
  }
}

// Holes cost no disk: a list of 64 GiB with one line at its end is read in
// a moment, and one of NULs written as data at the speed of memory.
TEST(Fault, HolesAndNulRunsOfAListAreSkippedAtOnce) {
  TemporaryArea Area;
  Area.Write("a.txt", "");
  const off_t Hole = off_t{64} << 30;
  {
    const int Fd = open((Area / "DESCRIPT.ION").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(Fd, 0);
    const std::string Zeros(8 << 20, '\0');  // NULs in data too
    ASSERT_EQ(write(Fd, Zeros.data(), Zeros.size()), static_cast<ssize_t>(Zeros.size()));
    const std::string Line = "\r\na.txt At the end\r\n";
    ASSERT_EQ(pwrite(Fd, Line.data(), Line.size(), Hole), static_cast<ssize_t>(Line.size()));
    close(Fd);
  }
  const auto Started = std::chrono::steady_clock::now();
  const GuardedResult Result =
      RunGuarded(Area.Path(), GuardedRun().Within(std::chrono::seconds(60)));
  const auto Took = std::chrono::steady_clock::now() - Started;
  ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
  EXPECT_EQ(Result.ExitCode, 0);
  EXPECT_EQ(Area.Read("FILES.BBS"), "a.txt At the end\r\n");
  // Generous: it takes some milliseconds; reading the hole would take minutes.
  EXPECT_LT(Took, std::chrono::seconds(10));
}

}  // namespace
}  // namespace quarnel
