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
#include <map>
#include <string>
#include <thread>

#include "tests/binary_fixture.h"
#include "tests/guarded_run_fixture.h"
#include "tests/program_command_fixture.h"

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

// What an area holds besides the list and the files it names: the outputs
// and anything else, by name.
std::map<std::string, std::string> OutputsAndLeftovers(const TemporaryArea& Area) {
  std::map<std::string, std::string> Found;
  for (const fs::directory_entry& Entry : fs::directory_iterator(Area.Path())) {
    const std::string Name = Entry.path().filename();
    if (Name != "DESCRIPT.ION" && Name != "a.txt") Found[Name] = Area.Read(Name);
  }
  return Found;
}

const std::map<std::string, std::string> OldOutputs = {{"FILES.BBS", "an old listing\r\n"},
                                                       {"FILESBBS.ERR", "old errors\r\n"}};

void WriteOldOutputs(const TemporaryArea& Area) {
  for (const auto& [Name, Content] : OldOutputs) Area.Write(Name, Content);
}

// Holds a run still (SIGSTOP) once its transcript has begun, sends Signal,
// and lets it go on: the signal comes in the middle of the conversion of a
// long list. False when the run was over first.
bool SignalMidway(RunningQuarnel& Running, int Signal) {
  for (int Tries = 0; Tries < 3000 && Running.OutputSoFar().empty(); ++Tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Running.Signal(SIGSTOP);
  const bool Midway = !Has(Running.OutputSoFar(), "Total Records processed");
  Running.Signal(Signal);
  Running.Signal(SIGCONT);
  return Midway;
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

TEST(Fault, StopSignalsInTheMiddleOfALongConversion) {
  const std::string List = LongList(300000);  // some 20 MB
  const Outputs Full = UndisturbedRun(List);
  const struct {
    int Signal;
    int ExitCode;  // -1: ended by the signal itself
  } Cases[] = {{SIGTERM, -1}, {SIGHUP, -1}, {SIGQUIT, -1}, {SIGXCPU, -1}, {SIGINT, 130}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(strsignal(Case.Signal));
    TemporaryArea Area;
    Area.Write("DESCRIPT.ION", List);
    Area.Write("a.txt", "");
    WriteOldOutputs(Area);
    RunningQuarnel Running(Area.Path(), GuardedRun().Within(std::chrono::seconds(60)));
    const bool Midway = SignalMidway(Running, Case.Signal);
    const GuardedResult Result = Running.Finish();
    ASSERT_FALSE(Result.TimedOut);
    if (!Midway) continue;  // a machine fast enough to finish first: nothing to judge
    EXPECT_FALSE(Has(Result.Output, "Total Records processed")) << "no summary after a stop";
    if (Case.ExitCode < 0) {
      EXPECT_EQ(Result.Signal, Case.Signal) << Result.Describe();
      EXPECT_EQ(OutputsAndLeftovers(Area), OldOutputs)
          << "a stop keeps the old outputs whole and leaves nothing behind";
    } else {
      EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Result.Describe();
      EXPECT_TRUE(Has(Result.Output, "*Break*")) << Result.Output;
      // The partial listing of a break is the run's result.
      EXPECT_TRUE(IsPrefix(Area.Read("FILES.BBS"), Full.Listing));
      EXPECT_LT(Area.Read("FILES.BBS").size(), Full.Listing.size());
      EXPECT_TRUE(IsPrefix(Area.Read("FILESBBS.ERR"), Full.Errors));
      EXPECT_EQ(OutputsAndLeftovers(Area).size(), 2u);
    }
  }
}

TEST(Fault, AStopSignalDuringARegularListKeepsTheOldOutputsAndABreakWhatWasWritten) {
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
      EXPECT_TRUE(Listing.empty() || Listing == Full)
          << "a stop keeps the old output (none here) unless the new one was whole";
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

// A stop signal is answered wherever the program waits or works without a
// record boundary in sight: skipping a 2 GB run of NUL bytes that holds no
// line end (a sparse DESCRIPT.ION), and writing its transcript to a pipe
// that nobody reads. The end is the one of a stop at a record boundary: the
// files closed, nothing more written, the program ended by the signal.
TEST(Fault, AStopSignalIsAnsweredWhileWritingWaits) {
  const std::string List = LongList(20000, 0, false);
  const struct {
    const char* Name;
    bool OnTerminal;
    int Signal;
  } Cases[] = {
      {"a full pipe", false, SIGTERM},
      {"a full pipe", false, SIGHUP},
      {"a full terminal that does not block", true, SIGTERM},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Name) + ", " + strsignal(Case.Signal));
    TemporaryArea Area;
    Area.Write("a.txt", "");
    WriteOldOutputs(Area);
    GuardedRun How = GuardedRun().Within(std::chrono::seconds(60));
    Area.Write("DESCRIPT.ION", List);
    How.OutputNeverRead();
    if (Case.OnTerminal)
      How.OnFullTerminalWithoutBlocking().Setting("TERM=xterm").Setting("LC_ALL=C.UTF-8");
    RunningQuarnel Running(Area.Path(), How);
    // The pipe is full once what waits in it no longer grows: the program
    // writes all the time until its write waits.
    int Before = -1;
    for (int Tries = 0; Tries < 300 && (Before <= 0 || Before != Running.OutputPipeUnread());
         ++Tries) {
      Before = Running.OutputPipeUnread();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_GT(Running.OutputPipeUnread(), Case.OnTerminal ? 1024 : 32 * 1024)
        << "the output fills the pipe or the terminal";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well inside the loop
    const auto Sent = std::chrono::steady_clock::now();
    Running.Signal(Case.Signal);
    const GuardedResult Result = Running.Finish();
    const auto Latency = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - Sent);
    ASSERT_FALSE(Result.TimedOut) << "the signal was not answered";
    // Generous: the end comes in milliseconds, even on a loaded machine.
    EXPECT_LT(Latency, std::chrono::seconds(1));
    RecordProperty("StopMillisecondsPipe", static_cast<int>(Latency.count()));
    EXPECT_EQ(Result.Signal, Case.Signal) << Result.Describe();
    EXPECT_EQ(OutputsAndLeftovers(Area), OldOutputs) << "the old outputs stay whole";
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

// Whether the terminal is back in its line mode, with echo.
bool InLineMode(int TerminalFd) {
  termios Modes{};
  return tcgetattr(TerminalFd, &Modes) == 0 && (Modes.c_lflag & ICANON) != 0 &&
         (Modes.c_lflag & ECHO) != 0;
}

TEST(Fault, TheTerminalIsGivenBackAfterAStopOrAFailure) {
  const GuardedRun OnTerminal = GuardedRun()
                                    .Setting("TERM=xterm")
                                    .Setting("LC_ALL=C.UTF-8")
                                    .OnTerminal()
                                    .Within(std::chrono::seconds(60));
  {  // SIGTERM in the middle of a long list
    TemporaryArea Area;
    Area.Write("a.txt", "");
    Area.Write("DESCRIPT.ION", LongList(300000));
    RunningQuarnel Running(Area.Path(), OnTerminal);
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
    EXPECT_FALSE(Area.Exists("FILES.BBS")) << "there was none before the run";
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
