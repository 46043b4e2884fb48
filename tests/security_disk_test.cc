// What the real program touches on the disk, traced call by call: no name
// reaches outside the area, it writes nothing but its two outputs, with
// the default permissions, and it needs no special privilege.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/binary_fixture.h"
#include "tests/guarded_run_fixture.h"
#include "tests/text_check_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// Runs the program under strace, turns the log into a list of the paths it asked for, and judges
// those paths instead of what the program reports. RunTraced starts the program and hands the log
// to TouchedPaths; OwnPathsOutside does the same over a harmless area to learn which outside paths
// belong to an ordinary run. The first two tests judge such records and are skipped where strace
// is missing. The last needs no trace, but it needs root so that it can step down to another user.
bool HaveStrace() { return std::system("command -v strace >/dev/null 2>&1") == 0; }

// One call from the log. Failed calls give a record too, since the return value is not looked at,
// so a probe that found nothing is still seen.
struct Touched {
  std::string Call;
  std::string Path;  // absolute, normalised
  bool Writing = false;
  bool Nameless = false;  // a new file without a name (O_TMPFILE) in Path
  // Stays empty for calls other than linkat and the renameat family, and an empty target matches
  // no output.
  std::string Target;     // where a link or a rename puts its name
};

// The paths of every file call in an strace -y log: relative ones taken from
// the descriptor's path or the working directory.
std::vector<Touched> TouchedPaths(const std::string& Log, const std::string& WorkingDirectory) {
  // With -f and -o strace puts the process id first. From 12 openat(AT_FDCWD, "x", O_RDONLY) = 3
  // this takes openat and the text after the parenthesis; signal lines do not match.
  static const std::regex Line(R"(^(?:\d+\s+)?(\w+)\((.*)$)");
  // A descriptor's path, as strace -y shows it: "(deleted)" follows one without a name.
  static const std::regex AtCall(
      R"(^(?:AT_FDCWD|-?\d+)(?:<([^>]*)>(?:\(deleted\))?)?, "((?:[^"\\]|\\.)*)\")");
  static const std::regex PlainCall(R"(^"((?:[^"\\]|\\.)*)\")");
  std::vector<Touched> Result;
  std::istringstream Lines(Log);
  for (std::string Text; std::getline(Lines, Text);) {
    std::smatch Parts;
    if (!std::regex_search(Text, Parts, Line)) continue;
    const std::string Call = Parts[1];
    // A named copy, because Path keeps iterators into the text it was matched against.
    const std::string Arguments = Parts[2];
    std::smatch Path;
    // Used where the log shows no path for the descriptor, and for plain relative names. It is
    // fixed for the whole log, so it holds as long as the process does not change directory.
    std::string Base = WorkingDirectory;
    std::string Name;
    if (std::regex_search(Arguments, Path, AtCall)) {
      if (Path[1].matched) Base = Path[1];
      Name = Path[2];
    } else if (std::regex_search(Arguments, Path, PlainCall)) {
      Name = Path[1];
    } else {
      continue;
    }
    // A call on the descriptor itself, unless it links it to a name.
    if (Name.empty() && Call != "linkat") continue;
    // The path is later normalised as text: base /t/area0 with ../SECRET.TXT becomes
    // /t/SECRET.TXT. Links are not resolved, so a path through one is judged as the program
    // spelled it.
    const fs::path Full =
        !Name.empty() && Name.front() == '/' ? fs::path(Name) : fs::path(Base) / Name;
    // Opening with O_TMPFILE needs a write flag as well, so a nameless file is also marked as
    // writing; whoever reads the record has to test Nameless first.
    const bool Writing = Has(Arguments, "O_WRONLY") || Has(Arguments, "O_RDWR") ||
                         Has(Arguments, "O_CREAT") || Has(Arguments, "O_TRUNC");
    std::string Target;
    // The prefix renameat takes in renameat2 too. Plain rename and link get no target, so they
    // cannot pass as naming an output.
    if (std::smatch Second; Call.starts_with("linkat") || Call.starts_with("renameat")) {
      // AtCall is anchored at the start, so the length of its match is the offset at which the
      // second descriptor and name begin.
      const std::string After = Arguments.substr(static_cast<std::size_t>(Path.length()));
      static const std::regex SecondAt(
          R"(, (?:AT_FDCWD|-?\d+)(?:<([^>]*)>)?, "((?:[^"\\]|\\.)*)\")");
      if (std::regex_search(After, Second, SecondAt))
        Target = (fs::path(Second[1].matched ? std::string(Second[1]) : WorkingDirectory) /
                  std::string(Second[2]))
                     .lexically_normal()
                     .string();
    }
    Result.push_back(
        {Call, Full.lexically_normal().string(), Writing, Has(Arguments, "O_TMPFILE"), Target});
  }
  return Result;
}

// %file is strace's class of calls that take a path. Writes through an open descriptor are not in
// it, which is why writing is read from the open flags.
const char* const TracedCalls =
    "%file,setuid,setgid,setreuid,setregid,setresuid,setresgid,setgroups,capset,chroot";
// Calls that change the file system or the process's rights: none may show.
const std::set<std::string> ChangingCalls = {
    "unlink",    "unlinkat", "rename",    "renameat",  "renameat2", "mkdir",
    "mkdirat",   "rmdir",    "link",      "linkat",    "symlink",   "symlinkat",
    "chmod",     "fchmodat", "chown",     "lchown",    "fchownat",  "truncate",
    "utime",     "utimes",   "utimensat", "futimesat", "mknod",     "mknodat",
    "setuid",    "setgid",   "setreuid",  "setregid",  "setresuid", "setresgid",
    "setgroups", "capset",   "chroot",    "mount",     "umount2",   "chdir"};

struct TracedRun {
  GuardedResult Result;
  std::vector<Touched> Paths;
};

// How is a copy, so the caller's settings stay without strace. TouchedPaths depends on -y for the
// descriptors' paths, and -o keeps the log apart from the program's own output. LogPath should lie
// outside Directory, or the log becomes part of the area under test.
TracedRun RunTraced(const std::string& Directory, const std::string& LogPath, GuardedRun How = {}) {
  How.Under(
      {"strace", "-f", "-y", "-qq", "-e", std::string("trace=") + TracedCalls, "-o", LogPath});
  TracedRun Run{RunGuarded(Directory, How), {}};
  Run.Paths = TouchedPaths(ReadFile(LogPath), Directory);
  return Run;
}

// The paths outside the area that the program touches on its own: the
// loader, its libraries, the locale and the like.
std::set<std::string> OwnPathsOutside(const TemporaryArea& Scratch) {
  TemporaryArea Harmless;
  Harmless.Write("DESCRIPT.ION", "plain.txt\r\n");
  Harmless.Write("plain.txt", "");
  const TracedRun Run = RunTraced(Harmless.Path(), Scratch / "harmless.log");
  EXPECT_EQ(Run.Result.ExitCode, 0) << Run.Result.Describe();
  std::set<std::string> Paths;
  // An empty or misread log would yield an empty set without complaint; finding the list shows
  // that parsing and path joining worked.
  bool SawList = false;
  for (const Touched& Call : Run.Paths) SawList = SawList || Call.Path == Harmless / "DESCRIPT.ION";
  EXPECT_TRUE(SawList) << "the trace shows the opening of the list";
  for (const Touched& Call : Run.Paths)
    if (!Call.Path.starts_with(Harmless.Path() + "/") && Call.Path != Harmless.Path())
      Paths.insert(Call.Path);
  return Paths;
}

TEST(Security, NoNameReachesOutsideTheArea) {
  if (!HaveStrace())
    GTEST_SKIP() << "strace is not installed: what the program opens cannot be watched";
  // Outer/area is the file area; Outer/probe and Outer/SECRET.TXT lie beside it.
  TemporaryArea Outer;
  const std::string Area = Outer / "area";
  fs::create_directories(Area + "/sub");
  fs::create_directories(Outer / "probe");
  // Both spellings exist because host names are case-sensitive: a lookup that keeps the case and
  // one that turns it to capitals would each find a file here.
  std::ofstream(Outer / "probe/SECRET.TXT") << "secret";
  std::ofstream(Outer / "probe/secret.txt") << "secret";
  std::ofstream(Outer / "SECRET.TXT") << "secret";
  std::ofstream(Area + "/plain.txt") << "";
  const std::set<std::string> Own = OwnPathsOutside(Outer);
  const std::string OuterDos = Outer.Path();  // the host path, as a DOS name would spell it
  const std::vector<std::string> Names = {
      "..\\secret.txt",
      "../secret.txt",
      "..\\probe\\secret.txt",
      "../probe/secret.txt",
      "sub\\..\\..\\secret.txt",
      "C:..\\secret.txt",
      "C:\\..\\secret.txt",
      "\\..\\secret.txt",
      "sub/../../probe/secret.txt",
      "D:\\secret.txt",
      "A:secret.txt",
      "\\\\server\\share\\x",
      OuterDos + "/SECRET.TXT",
      OuterDos + "/probe/secret.txt",
      "/etc/passwd",
      "/dev/null",
      "/proc/self/environ",
      "~root",
      "PIPE:",
      "CONS:",
      "KYBD:",
      "SCRN:",
      "LPT1:",
      "COM1:",
      "NUL",
      "CON",
      "PRN",
      "AUX",
      "CLOCK$",
      "secret.txt\\..\\..",
      "C:",
      "..",
  };
  // Declared after Names, Own and Outer, so it is destroyed before them. Futures from std::async
  // wait in their destructors, so even an early return from an ASSERT leaves no task using dead
  // objects.
  std::vector<std::future<std::pair<std::string, TracedRun>>> Runs;
  for (std::size_t I = 0; I < Names.size(); ++I) {
    Runs.push_back(std::async(std::launch::async, [&, I] {
      const std::string Dir = Outer / ("area" + std::to_string(I));
      fs::create_directories(Dir + "/sub");
      std::ofstream(Dir + "/plain.txt") << "";
      std::ofstream(Dir + "/DESCRIPT.ION", std::ios::binary)
          << "plain.txt\r\n"
          << Names[I] << " listed\r\nplain.txt again\r\n";
      return std::pair(Dir, RunTraced(Dir, Outer / ("trace" + std::to_string(I) + ".log")));
    }));
  }
  for (std::size_t I = 0; I < Names.size(); ++I) {
    SCOPED_TRACE(Names[I]);
    const auto [Dir, Run] = Runs[I].get();
    // The exit code is left open, since a run may end by refusing the name; what counts is what it
    // touched on the way.
    ASSERT_TRUE(Run.Result.EndedAsProgram()) << Run.Result.Describe();
    // Without a record the loop below would pass with nothing checked.
    ASSERT_FALSE(Run.Paths.empty()) << "strace saw nothing";
    for (const Touched& Call : Run.Paths) {
      // The slash matters: without it /t/area10 would count as inside /t/area1.
      const bool Inside = Call.Path == Dir || Call.Path.starts_with(Dir + "/");
      EXPECT_TRUE(Inside || Own.contains(Call.Path)) << Call.Call << " " << Call.Path;
      // Checked without regard to Own, so the baseline cannot excuse these files.
      EXPECT_FALSE(Call.Path.starts_with(Outer / "probe") || Call.Path == Outer / "SECRET.TXT")
          << Call.Call;
    }
  }
  EXPECT_EQ(ReadFile(Outer / "probe/secret.txt"), "secret");
  EXPECT_EQ(ReadFile(Outer / "SECRET.TXT"), "secret");
}

TEST(Security, WritesOnlyItsTwoOutputsWithTheDefaultPermissions) {
  if (!HaveStrace())
    GTEST_SKIP() << "strace is not installed: what the program opens cannot be watched";
  struct stat Binary {};
  ASSERT_EQ(stat(QUARNEL_BINARY, &Binary), 0);
  EXPECT_EQ(Binary.st_mode & (S_ISUID | S_ISGID), 0u) << "the program is not set-user or set-group";
  // With size 0 getxattr copies nothing and returns the attribute's length, so a negative result
  // means that none could be read.
  EXPECT_LT(getxattr(QUARNEL_BINARY, "security.capability", nullptr, 0), 0)
      << "and has no capabilities";

  // Holds the log outside the area; each mask overwrites it after the previous one has been
  // parsed.
  TemporaryArea Scratch;
  for (const mode_t Mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
    SCOPED_TRACE("umask " + std::to_string(Mask));
    TemporaryArea Area;
    // One entry that exists, one that is missing and one invalid line, to give both outputs
    // something to hold.
    Area.Write("DESCRIPT.ION", "plain.txt A description\r\ngone.zip\r\n  invalid\r\n");
    Area.Write("plain.txt", "");
    const TracedRun Run =
        RunTraced(Area.Path(), Scratch / "write.log", GuardedRun().WithUmask(Mask));
    ASSERT_EQ(Run.Result.ExitCode, 0) << Run.Result.Describe();
    // The outputs are written to new files without a name in the area,
    // which then take the outputs' names; nothing else is written or named.
    const std::set<std::string> Outputs = {Area / "FILES.BBS", Area / "FILESBBS.ERR"};
    std::set<std::string> Written;
    std::set<std::string> Named;
    for (const Touched& Call : Run.Paths) {
      const bool Naming = Outputs.contains(Call.Target);
      EXPECT_FALSE(ChangingCalls.contains(Call.Call) && !Naming) << Call.Call << " " << Call.Path;
      if (Naming) Named.insert(Call.Target);
      // Tested before Writing, or the directory would land in Written and fail the subset check.
      // The log names the directory here, and the empty component adds the trailing slash that
      // normalising a name of "." leaves.
      if (Call.Nameless)
        EXPECT_EQ(fs::path(Call.Path), fs::path(Area.Path()) / "") << "new files in the area only";
      else if (Call.Writing)
        Written.insert(Call.Path);
    }
    // A subset is enough, as nameless files leave Written empty. std::includes needs sorted
    // ranges, which std::set gives.
    EXPECT_TRUE(std::includes(Outputs.begin(), Outputs.end(), Written.begin(), Written.end()));
    EXPECT_EQ(Named, Outputs);
    for (const char* Output : {"FILES.BBS", "FILESBBS.ERR"}) {
      struct stat Made {};
      ASSERT_EQ(stat((Area / Output).c_str(), &Made), 0);
      // Mask 027 turns 0666 into 0640, and 022 turns it into 0644. The wider 07777 also demands
      // that the set-id and sticky bits are clear.
      EXPECT_EQ(Made.st_mode & 07777, 0666 & ~Mask) << Output;
    }
  }
}

TEST(Security, AnOrdinaryUserRunsItWithoutAnyPrivilege) {
  if (!RunningAsRoot()) GTEST_SKIP() << "the tests run as an ordinary user already";
  TemporaryArea Area;
  Area.Write("DESCRIPT.ION", "plain.txt A description\r\n");
  Area.Write("plain.txt", "");
  // The directory alone changes owner, because the user must create the outputs in it.
  ASSERT_EQ(chown(Area.Path().c_str(), NobodyId, NobodyId), 0);
  const GuardedResult Result = RunGuarded(Area.Path(), GuardedRun().As(NobodyId).WithUmask(022));
  ASSERT_EQ(Result.ExitCode, 0) << Result.Describe();
  for (const char* Output : {"FILES.BBS", "FILESBBS.ERR"}) {
    struct stat Made {};
    ASSERT_EQ(stat((Area / Output).c_str(), &Made), 0);
    // The owner of a new file shows which user really created it.
    EXPECT_EQ(Made.st_uid, NobodyId) << Output;
    EXPECT_EQ(Made.st_mode & 07777, 0644u) << Output;
  }
}

}  // namespace
}  // namespace quarnel
