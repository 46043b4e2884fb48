// Faults of the machine and the file area, on the real program and the real
// disk: full disks, outputs that cannot be written, no free file handle,
// special files, a DESCRIPT.ION that cannot be read, stop signals in the
// middle of a run, too little memory. Each run ends with a clear code, in
// time, with every line written before the fault on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "conversion/binary_fixture.h"
#include "conversion/guarded_run_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

bool Has(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}
bool IsPrefix(const std::string& Part, const std::string& Whole) {
  return Whole.compare(0, Part.size(), Part) == 0;
}

// The failure line of the transcript, as far as the code and the location.
std::string FailureLine(int Code, int Location) {
  return " \xE2\x88\x9E Internal Error " + std::to_string(Code) + "   Line " +
         std::to_string(Location) + " ";
}

// A list of Count records naming a.txt, long enough to wrap, every
// seventh naming a missing file unless told otherwise.
std::string LongList(int Count, int First = 0, bool WithMissing = true) {
  std::string List;
  for (int I = First; I < First + Count; ++I) {
    if (WithMissing && I % 7 == 3) {
      List += "gone" + std::to_string(I % 1000) + ".zip\r\n";
    } else {
      List += "a.txt record " + std::to_string(I) +
              " of a described file, long enough to wrap once\r\n";
    }
  }
  return List;
}

struct Outputs {
  std::string Listing;
  std::string Errors;
};

// What an undisturbed run makes of List, with a.txt in the area.
Outputs UndisturbedRun(const std::string& List) {
  TemporaryArea Area;
  Area.Write("DESCRIPT.ION", List);
  Area.Write("a.txt", "");
  const GuardedResult Result = RunGuarded(Area.Path());
  EXPECT_EQ(Result.ExitCode, 0) << Result.Describe();
  return {Area.Read("FILES.BBS"), Area.Read("FILESBBS.ERR")};
}

TEST(Fault, AFullDiskKeepsEveryLineWrittenBeforeIt) {
  // No missing files: the error list stays empty and is closed without
  // trouble on the full disk.
  const std::string List = LongList(3000, 0, false);  // a listing of about 200 KB
  const Outputs Full = UndisturbedRun(List);
  ASSERT_GT(Full.Listing.size(), 150000u);
  const struct {
    std::size_t Free;
    bool Short;  // the list of a few records: all of it waits in the buffer
    int ExitCode;
    const char* Seen;
  } Cases[] = {
      {0, false, 1, " Internal Error 61   Line 2020   Dev 0   <Return>==="},
      {40 * 1024, false, 1, " Internal Error 61   Line 2020   Dev 0   <Return>==="},
      {100 * 1024, false, 1, " Internal Error 61   Line 2020   Dev 0   <Return>==="},
      {0, true, 255, "\r\nDisk full in line 14465 of module QUARNEL  at address 3881:003D\r\n"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.Free) + (Case.Short ? " short" : ""));
    AreaOnSmallDisk Disk(512 * 1024);
    if (!Disk.Mounted()) GTEST_SKIP() << Disk.Refusal();
    const std::string ThisList = Case.Short ? LongList(40, 0, false) : List;
    Disk.Area().Write("DESCRIPT.ION", ThisList);
    Disk.Area().Write("a.txt", "");
    Disk.LeaveFree(Case.Free);
    const GuardedResult Result = RunGuarded(Disk.Area().Path());
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Result.Describe();
    EXPECT_TRUE(Has(Result.Output, Case.Seen)) << Result.Output;
    const std::string Listing = Disk.Area().Read("FILES.BBS");
    const std::string Expected = Case.Short ? UndisturbedRun(ThisList).Listing : Full.Listing;
    EXPECT_TRUE(IsPrefix(Listing, Expected)) << "the listing is the start of the full one";
    EXPECT_LT(Listing.size(), Expected.size());
    if (Case.Free >= 64 * 1024) {
      EXPECT_GE(Listing.size(), 64u * 1024) << "the first block is on disk";
    }
  }
}

TEST(Fault, AFullDiskUnderTheErrorList) {
  std::string Missing;
  std::string Invalid;
  for (int I = 0; I < 4000; ++I) {
    Missing +=
        "a.txt listed " + std::to_string(I) + "\r\ngone" + std::to_string(I % 100) + ".zip\r\n";
    Invalid += "   an invalid line number " + std::to_string(I) + "\r\n";
  }
  const struct {
    const char* Name;
    std::string List;
    int ExitCode;
    const char* Seen;
  } Cases[] = {
      // The missing-file entries fill the buffer while the handler is busy.
      {"missing files", Missing, 255, "\r\nDisk full in line 2020 of module QUARNEL  at address "},
      {"invalid lines", Invalid, 1, " Internal Error 61   Line 2020   Dev 0   <Return>==="},
      {"at the closing", "gone.zip\r\n", 255,
       "\r\nDisk full in line 14465 of module QUARNEL  at address "},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    AreaOnSmallDisk Disk(256 * 1024);
    if (!Disk.Mounted()) GTEST_SKIP() << Disk.Refusal();
    const TemporaryArea& Area = Disk.Area();
    Area.Write("DESCRIPT.ION", Case.List);
    Area.Write("a.txt", "");
    // The listing stays below its buffer's size in each case, so only the
    // error list meets the full disk before the closing.
    Disk.LeaveFree(0);
    const GuardedResult Result = RunGuarded(Area.Path());
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, Case.ExitCode);
    EXPECT_TRUE(Has(Result.Output, Case.Seen)) << Result.Output;
    EXPECT_TRUE(IsPrefix(Area.Read("FILES.BBS"), UndisturbedRun(Case.List).Listing));
  }
}

// Binds a socket at Path, left behind in the directory when it is closed.
void MakeSocket(const std::string& Path) {
  const int Fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Fd, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  ASSERT_LT(Path.size(), sizeof Address.sun_path);
  std::memcpy(Address.sun_path, Path.c_str(), Path.size() + 1);
  ASSERT_EQ(bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0)
      << std::strerror(errno);
  close(Fd);
}

TEST(Fault, OutputsThatCannotBeWrittenEndTheConversionAtTheOpenings) {
  const struct {
    const char* Name;
    const char* Output;
    void (*Make)(const std::string& Path);
    int Code;
  } Cases[] = {
      {"a directory as the listing", "FILES.BBS",
       [](const std::string& P) { fs::create_directory(P); }, 75},
      {"a directory as the error list", "FILESBBS.ERR",
       [](const std::string& P) { fs::create_directory(P); }, 75},
      {"a FIFO as the listing", "FILES.BBS",
       [](const std::string& P) { ASSERT_EQ(mkfifo(P.c_str(), 0644), 0); }, 75},
      {"a FIFO as the error list", "FILESBBS.ERR",
       [](const std::string& P) { ASSERT_EQ(mkfifo(P.c_str(), 0644), 0); }, 75},
      {"a socket as the listing", "FILES.BBS", MakeSocket, 75},
      {"a dangling link as the listing", "FILES.BBS",
       [](const std::string& P) { fs::create_symlink("nowhere/at/all", P); }, 75},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", "a.txt listed\r\n");
    Area.Write("a.txt", "");
    Case.Make(Area / Case.Output);
    const GuardedResult Result =
        RunGuarded(Area.Path(), GuardedRun().Within(std::chrono::seconds(10)));
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_TRUE(Has(Result.Output, FailureLine(Case.Code, 1000))) << Result.Output;
    if (std::string(Case.Output) == "FILESBBS.ERR") {
      EXPECT_EQ(Area.Read("FILES.BBS"), "") << "the listing was emptied";
    }
  }
}

TEST(Fault, AReadOnlyFileSystemIsAWriteProtectedDisk) {
  AreaOnSmallDisk Disk(64 * 1024);
  if (!Disk.Mounted()) GTEST_SKIP() << Disk.Refusal();
  Disk.Area().Write("DESCRIPT.ION", "a.txt listed\r\n");
  Disk.Area().Write("a.txt", "");
  Disk.Area().Write("FILES.BBS", "kept\r\n");
  ASSERT_TRUE(Disk.MakeReadOnly()) << std::strerror(errno);
  const GuardedResult Result = RunGuarded(Disk.Area().Path());
  ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
  EXPECT_EQ(Result.ExitCode, 1);
  EXPECT_TRUE(Has(Result.Output, " Internal Error 70   Line 1000   Dev 0  C: <Return>==="))
      << Result.Output;
  EXPECT_EQ(Disk.Area().Read("FILES.BBS"), "kept\r\n");
}

// An area that the ordinary user owns, with the files Setup makes as root.
void GiveToNobody(const TemporaryArea& Area) {
  for (const auto& Entry : fs::recursive_directory_iterator(Area.Path()))
    lchown(Entry.path().c_str(), NobodyId, NobodyId);
  ASSERT_EQ(chown(Area.Path().c_str(), NobodyId, NobodyId), 0);
}

TEST(Fault, WhatAnOrdinaryUserMayNotReadOrWrite) {
  if (!RunningAsRoot())
    GTEST_SKIP() << "the tests run as an ordinary user: they cannot take another user's part";
  const struct {
    const char* Name;
    void (*Setup)(const TemporaryArea& Area);
    int ExitCode;
    const char* Seen;
    const char* Errors;  // the error list afterwards
  } Cases[] = {
      {"a directory without write permission",
       [](const TemporaryArea& A) { chmod(A.Path().c_str(), 0555); }, 1,
       " Internal Error 75   Line 1000 ", nullptr},
      // Found, but its listing is refused: access denied, not path not found.
      {"a directory that may be entered but not listed",
       [](const TemporaryArea& A) { chmod(A.Path().c_str(), 0300); }, 1,
       " Internal Error 75   Line 1000 ", nullptr},
      {"a listing of another user",
       [](const TemporaryArea& A) {
         A.Write("FILES.BBS", "kept\r\n");
         chown((A / "FILES.BBS").c_str(), 0, 0);
       },
       1, " Internal Error 75   Line 1000 ", nullptr},
      {"an error list of another user",
       [](const TemporaryArea& A) {
         A.Write("FILESBBS.ERR", "kept\r\n");
         chown((A / "FILESBBS.ERR").c_str(), 0, 0);
       },
       1, " Internal Error 75   Line 1000 ", "kept\r\n"},
      {"an unreadable list", [](const TemporaryArea& A) { chmod((A / "DESCRIPT.ION").c_str(), 0); },
       1, " Internal Error 75   Line 1000 ", nullptr},
      {"an unreadable listed file", [](const TemporaryArea& A) { chmod((A / "a.txt").c_str(), 0); },
       0, "Errors (see FILESBBS.ERR) =  1", "A.TXT not found\r\n"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", "a.txt listed\r\n");
    Area.Write("a.txt", "");
    GiveToNobody(Area);
    Case.Setup(Area);
    const GuardedResult Result = RunGuarded(Area.Path(), GuardedRun().As(NobodyId));
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, Case.ExitCode);
    EXPECT_TRUE(Has(Result.Output, Case.Seen)) << Result.Output;
    if (Case.Errors) {
      EXPECT_EQ(Area.Read("FILESBBS.ERR"), Case.Errors);
    }
  }
}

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
      {"a socket", MakeSocket, 1, " Internal Error 53   Line 1000 "},
      // Nobody writes into it: it is an empty list.
      {"a FIFO", [](const std::string& P) { ASSERT_EQ(mkfifo(P.c_str(), 0644), 0); }, 0,
       "Total Records processed =  0"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TemporaryArea Area;
    Case.Make(Area / "DESCRIPT.ION");
    const GuardedResult Result =
        RunGuarded(Area.Path(), GuardedRun().Within(std::chrono::seconds(10)));
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, Case.ExitCode);
    EXPECT_TRUE(Has(Result.Output, Case.Seen)) << Result.Output;
  }
}

// DESCRIPT.ION as a FIFO that the test writes into, so that a signal comes
// at a known point: after the first part of the list, while the program
// waits for more.
class FedList {
 public:
  explicit FedList(const TemporaryArea& Area) {
    const std::string Path = Area / "DESCRIPT.ION";
    EXPECT_EQ(mkfifo(Path.c_str(), 0644), 0);
    // Read and write: opening never waits, and the program sees a writer.
    Fd_ = open(Path.c_str(), O_RDWR);
    EXPECT_GE(Fd_, 0);
  }
  ~FedList() { Close(); }
  // Writes Part and waits until the program has read all of it.
  void Feed(const std::string& Part) const {
    std::size_t Done = 0;
    while (Done < Part.size()) {
      const ssize_t Count =
          write(Fd_, Part.data() + Done, std::min<std::size_t>(Part.size() - Done, 4096));
      ASSERT_GT(Count, 0);
      Done += static_cast<std::size_t>(Count);
      WaitUntilRead();
    }
    // The program goes on with what it read until it waits for more.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void Close() {
    if (Fd_ >= 0) close(Fd_);
    Fd_ = -1;
  }

 private:
  void WaitUntilRead() const {
    for (int Tries = 0; Tries < 3000; ++Tries) {
      int Unread = 0;
      if (ioctl(Fd_, FIONREAD, &Unread) == 0 && Unread == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the program does not read its list";
  }
  int Fd_ = -1;
};

TEST(Fault, StopSignalsInTheMiddleOfALongConversion) {
  const std::string FirstPart = LongList(2000);
  const Outputs BeforeSignal = UndisturbedRun(FirstPart);
  const Outputs Full = UndisturbedRun(FirstPart + LongList(2000, 2000));
  const struct {
    int Signal;
    int ExitCode;  // -1: ended by the signal itself
  } Cases[] = {{SIGTERM, -1}, {SIGHUP, -1}, {SIGQUIT, -1}, {SIGINT, 130}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(strsignal(Case.Signal));
    TemporaryArea Area;
    Area.Write("a.txt", "");
    FedList List(Area);
    RunningQuarnel Running(Area.Path(), GuardedRun().Within(std::chrono::seconds(60)));
    List.Feed(FirstPart);
    Running.Signal(Case.Signal);
    const GuardedResult Result = Running.Finish();
    ASSERT_FALSE(Result.TimedOut) << "the signal must end a run that waits for its list";
    if (Case.ExitCode < 0) {
      EXPECT_EQ(Result.Signal, Case.Signal) << Result.Describe();
    } else {
      EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Result.Describe();
      EXPECT_TRUE(Has(Result.Output, "*Break*")) << Result.Output;
    }
    EXPECT_FALSE(Has(Result.Output, "Total Records processed")) << "no summary after a stop";
    EXPECT_EQ(Area.Read("FILES.BBS"), BeforeSignal.Listing);
    EXPECT_EQ(Area.Read("FILESBBS.ERR"), BeforeSignal.Errors);
    EXPECT_TRUE(IsPrefix(Area.Read("FILES.BBS"), Full.Listing));
  }
}

TEST(Fault, AStopSignalDuringARegularListKeepsWhatWasWritten) {
  const std::string List = LongList(300000);  // some 20 MB
  TemporaryArea Reference;
  Reference.Write("DESCRIPT.ION", List);
  Reference.Write("a.txt", "");
  ASSERT_EQ(RunGuarded(Reference.Path()).ExitCode, 0);
  const std::string Full = Reference.Read("FILES.BBS");
  for (const int Signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(Signal));
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", List);
    Area.Write("a.txt", "");
    RunningQuarnel Running(Area.Path(), GuardedRun());
    // Once the transcript has begun, the conversion is under way.
    for (int Tries = 0; Tries < 1000 && Running.OutputSoFar().empty(); ++Tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Running.Signal(Signal);
    const GuardedResult Result = Running.Finish();
    ASSERT_FALSE(Result.TimedOut);
    const std::string Listing = Area.Read("FILES.BBS");
    EXPECT_TRUE(IsPrefix(Listing, Full)) << "every line before the stop is on disk, and only those";
    if (Result.ExitCode == 0 && !Has(Result.Output, "*Break*")) {
      EXPECT_EQ(Listing, Full) << "the run was over before the signal came";
    } else if (Signal == SIGTERM) {
      EXPECT_EQ(Result.Signal, SIGTERM) << Result.Describe();
    } else if (Listing == Full) {
      // The break came once the last line was handled, maybe in the wind-up.
      EXPECT_TRUE(Result.ExitCode == 0 || Result.ExitCode == 130) << Result.Describe();
    } else {
      EXPECT_EQ(Result.ExitCode, 130) << Result.Describe();
    }
  }
}

bool WaitForOutput(RunningQuarnel& Running, const std::string& Part) {
  for (int Tries = 0; Tries < 3000; ++Tries) {
    if (Has(Running.OutputSoFar(), Part)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// How many bytes the process has read so far, by the kernel's count.
long long BytesRead(pid_t Pid) {
  std::ifstream Io("/proc/" + std::to_string(Pid) + "/io");
  std::string Name;
  long long Value = 0;
  while (Io >> Name >> Value)
    if (Name == "rchar:") return Value;
  return 0;
}

// A stop signal is answered wherever the program waits or works without a
// record boundary in sight: skipping a 2 GB run of NUL bytes that holds no
// line end (a sparse DESCRIPT.ION), and writing its transcript to a pipe
// that nobody reads. The end is the one of a stop at a record boundary: the
// files closed, nothing more written, the program ended by the signal.
TEST(Fault, AStopSignalIsAnsweredWhileReadingOrWritingWaits) {
  const std::string List = LongList(20000, 0, false);
  enum class Waiting { ForNuls, OnAFullPipe, OnAFullTerminalWithoutBlocking };
  const struct {
    const char* Name;
    Waiting Where;
    int Signal;
  } Cases[] = {
      {"skipping NULs", Waiting::ForNuls, SIGTERM},
      {"skipping NULs", Waiting::ForNuls, SIGHUP},
      {"a full pipe", Waiting::OnAFullPipe, SIGTERM},
      {"a full pipe", Waiting::OnAFullPipe, SIGHUP},
      {"a full terminal that does not block", Waiting::OnAFullTerminalWithoutBlocking, SIGTERM},
  };
  const std::string Full = UndisturbedRun(List).Listing;
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Name) + ", " + strsignal(Case.Signal));
    TemporaryArea Area;
    Area.Write("a.txt", "");
    GuardedRun How = GuardedRun().Within(std::chrono::seconds(60));
    const bool SparseList = Case.Where == Waiting::ForNuls;
    const bool OnTerminal = Case.Where == Waiting::OnAFullTerminalWithoutBlocking;
    if (SparseList) {
      Area.Write("DESCRIPT.ION", "");
      ASSERT_EQ(truncate((Area / "DESCRIPT.ION").c_str(), off_t{2} << 30), 0);
    } else {
      Area.Write("DESCRIPT.ION", List);
      How.OutputNeverRead();
    }
    if (OnTerminal)
      How.OnFullTerminalWithoutBlocking().Setting("TERM=xterm").Setting("LC_ALL=C.UTF-8");
    RunningQuarnel Running(Area.Path(), How);
    if (SparseList) {
      for (int Tries = 0; Tries < 1000 && BytesRead(Running.Pid()) < (1 << 24); ++Tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ASSERT_GE(BytesRead(Running.Pid()), 1 << 24) << "the program reads the NULs";
    } else {
      // The pipe is full once what waits in it no longer grows: the
      // program writes all the time until its write waits.
      int Before = -1;
      for (int Tries = 0; Tries < 300 && (Before <= 0 || Before != Running.OutputPipeUnread());
           ++Tries) {
        Before = Running.OutputPipeUnread();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      ASSERT_GT(Running.OutputPipeUnread(), Case.Where == Waiting::OnAFullPipe ? 32 * 1024 : 1024)
          << "the output fills the pipe or the terminal";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well inside the loop
    const auto Sent = std::chrono::steady_clock::now();
    Running.Signal(Case.Signal);
    const GuardedResult Result = Running.Finish();
    const auto Latency = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - Sent);
    ASSERT_FALSE(Result.TimedOut) << "the signal was not answered";
    // Generous: the end comes in milliseconds, even on a loaded machine.
    EXPECT_LT(Latency, std::chrono::seconds(1));
    RecordProperty(std::string("StopMilliseconds") + (SparseList ? "Nul" : "Pipe"),
                   static_cast<int>(Latency.count()));
    EXPECT_EQ(Result.Signal, Case.Signal) << Result.Describe();
    const std::string Listing = Area.Read("FILES.BBS");
    if (SparseList) {
      EXPECT_EQ(Listing, "") << "no line was read";
    } else {
      EXPECT_TRUE(IsPrefix(Listing, Full)) << "the lines before the stop are on disk";
      // A terminal full from the start holds the program at its first frame.
      if (!OnTerminal || !Listing.empty()) {
        EXPECT_TRUE(Listing.ends_with("wrap once\r\n")) << "and they end at a record's end";
      }
      EXPECT_LT(Listing.size(), Full.size()) << "the run did not go on to its end";
    }
    EXPECT_EQ(Area.Read("FILESBBS.ERR"), "");
  }
}

// Every limit from where the loader gives up to 64 MB, in steps of 64 KB.
// Once the program's own code runs, it ends as itself: 0, 1, or 255 with
// its report, never killed by the runtime or silent.
TEST(Fault, TooLittleMemoryEndsAsTheProgramOrBeforeItStarts) {
  if (BuiltWithAddressSanitizer())
    GTEST_SKIP() << "AddressSanitizer needs more address space than any limit here";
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

// Whether the terminal is back in its line mode, with echo.
bool InLineMode(int TerminalFd) {
  termios Modes{};
  return tcgetattr(TerminalFd, &Modes) == 0 && (Modes.c_lflag & ICANON) != 0 &&
         (Modes.c_lflag & ECHO) != 0;
}

TEST(Fault, TheTerminalIsGivenBackAfterAStopOrAFailure) {
  const std::string FirstPart = LongList(500);
  const Outputs BeforeSignal = UndisturbedRun(FirstPart);
  const GuardedRun OnTerminal = GuardedRun()
                                    .Setting("TERM=xterm")
                                    .Setting("LC_ALL=C.UTF-8")
                                    .OnTerminal()
                                    .Within(std::chrono::seconds(60));
  {  // SIGTERM while the program waits for its list
    TemporaryArea Area;
    Area.Write("a.txt", "");
    FedList List(Area);
    RunningQuarnel Running(Area.Path(), OnTerminal);
    List.Feed(FirstPart);
    ASSERT_TRUE(WaitForOutput(Running, "Validated.")) << Running.OutputSoFar();
    EXPECT_FALSE(InLineMode(Running.TerminalFd())) << "the program takes keys one by one";
    Running.Signal(SIGTERM);
    const GuardedResult Result = Running.Finish();
    ASSERT_FALSE(Result.TimedOut);
    EXPECT_EQ(Result.Signal, SIGTERM) << Result.Describe();
    EXPECT_TRUE(InLineMode(Running.TerminalFd()));
    const std::string Last = Result.Output.substr(Result.Output.size() -
                                                  std::min<std::size_t>(Result.Output.size(), 40));
    EXPECT_TRUE(Has(Last, "\x1B[?25h")) << "the cursor is shown again at the end";
    EXPECT_EQ(Area.Read("FILES.BBS"), BeforeSignal.Listing);
  }
  {  // no list: the failure screen waits for a key, then the summary follows
    TemporaryArea Area;
    RunningQuarnel Running(Area.Path(), OnTerminal);
    ASSERT_TRUE(WaitForOutput(Running, "<Return>")) << Running.OutputSoFar();
    Running.Type("\r");
    const GuardedResult Result = Running.Finish();
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_TRUE(Has(Result.Output, "Total Records processed")) << Result.Output;
    EXPECT_TRUE(InLineMode(Running.TerminalFd()));
  }
}

}  // namespace
}  // namespace quarnel
