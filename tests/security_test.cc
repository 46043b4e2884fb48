// A hostile file area: the bytes of DESCRIPT.ION and of host file names
// never reach the terminal as control codes, no name reaches outside the
// area, and the program writes nothing but its two outputs, with the
// default permissions and no special privileges.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/binary_fixture.h"
#include "tests/guarded_run_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

bool Has(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

// --- What reaches the terminal.

struct TerminalScan {
  // Kept as a set, so a sequence sent many times counts once and two runs can be compared by shape
  // rather than by position.
  std::set<std::string> Sequences;  // escape sequences, digits as N
  std::vector<std::string> Faults;  // anything else that is no printable glyph
};

// Splits what a terminal got into printable characters (valid UTF-8 without
// the C1 controls, or plain ASCII when Utf8 is false), CR, LF and BEL, and
// escape sequences of the forms ESC ( B and ESC [ parameters final.
TerminalScan Scan(const std::string& Bytes, bool Utf8) {
  TerminalScan Result;
  // Only records the fault and leaves At alone, so each branch below has to move At itself or the
  // loop would never end. The offset is written before std::hex takes effect and so is decimal;
  // the bytes after it are hexadecimal.
  auto Fault = [&Result, &Bytes](std::size_t At, const char* What) {
    std::ostringstream Text;
    Text << What << " at byte " << At << ":";
    for (std::size_t I = At; I < std::min(Bytes.size(), At + 8); ++I)
      Text << ' ' << std::hex << static_cast<int>(static_cast<unsigned char>(Bytes[I]));
    Result.Faults.push_back(Text.str());
  };
  std::size_t At = 0;
  while (At < Bytes.size()) {
    const auto Byte = static_cast<unsigned char>(Bytes[At]);
    if (Byte == 0x1B) {
      std::string Shape = "ESC";
      std::size_t End = At + 1;
      // End is checked against the size before each read, since the output may stop in the middle
      // of a sequence.
      if (End < Bytes.size() && Bytes[End] == '(' && End + 1 < Bytes.size() &&
          Bytes[End + 1] == 'B') {
        Shape += "(B";
        End += 2;
      } else if (End < Bytes.size() && Bytes[End] == '[') {
        Shape += '[';
        ++End;
        while (End < Bytes.size() && (std::isdigit(static_cast<unsigned char>(Bytes[End])) ||
                                      Bytes[End] == ';' || Bytes[End] == '?')) {
          const bool Digit = std::isdigit(static_cast<unsigned char>(Bytes[End]));
          if (!Digit) Shape += Bytes[End];
          // A run of digits becomes a single N, so ESC [ 12 ; 5 H and ESC [ 1 ; 1 H both give the
          // shape ESC[N;NH, and the cursor positions of two runs need not agree.
          if (Digit && Shape.back() != 'N') Shape += 'N';
          ++End;
        }
        // A final byte outside this list is not consumed. For ESC [ 6 n the shape stays ESC[N, a
        // fault is recorded, and the n is scanned next as plain text.
        if (End < Bytes.size() &&
            std::string_view("HmlhJK").find(Bytes[End]) != std::string_view::npos) {
          Shape += Bytes[End++];
        } else {
          Fault(At, "an unknown control sequence");
        }
      } else {
        Fault(At, "an escape that starts no known sequence");
      }
      // The shape goes in even when a fault was recorded, so Describe shows both.
      Result.Sequences.insert(Shape);
      At = std::max(End, At + 1);
      continue;
    }
    // A bare BEL passes here, so a title sequence such as ESC ] 0 ; x BEL is caught at its ESC,
    // not at its end. A tab is not in this list and falls through to the control byte fault.
    if (Byte == '\r' || Byte == '\n' || Byte == '\a') {
      ++At;
      continue;
    }
    if (Byte < 0x20 || Byte == 0x7F) {
      Fault(At, "a control byte");
      ++At;
      continue;
    }
    if (Byte < 0x80) {
      ++At;
      continue;
    }
    if (!Utf8) {
      Fault(At, "a byte beyond ASCII");
      ++At;
      continue;
    }
    // A lead byte of 0x80 to 0xC1 gets length 0 and is invalid: it is either a continuation byte
    // or could only start an overlong form.
    const std::size_t Length = Byte >= 0xF0 ? 4 : Byte >= 0xE0 ? 3 : Byte >= 0xC2 ? 2 : 0;
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For C2 9B this gives 2, and the loop makes it 2 << 6 | 0x1B = 0x9B, a C1 code.
    char32_t Point = Length == 0 ? 0 : Byte & (0x7F >> Length);
    // A character cut off by the end of the output is invalid too; this test also keeps the loop
    // from reading past the end.
    bool Valid = Length > 0 && At + Length <= Bytes.size();
    for (std::size_t I = 1; Valid && I < Length; ++I) {
      const auto Next = static_cast<unsigned char>(Bytes[At + I]);
      Valid = (Next & 0xC0) == 0x80;
      Point = Point << 6 | (Next & 0x3F);
    }
    if (!Valid) {
      Fault(At, "a byte that is no UTF-8");
      // Skips just the lead byte, so the bytes after it are each judged afresh and a control among
      // them is not swallowed.
      ++At;
      continue;
    }
    // Well-formed UTF-8 can still encode a control. The fault does not stop the scan, and At moves
    // past the whole character either way.
    if (Point >= 0x80 && Point <= 0x9F) Fault(At, "a C1 control code");
    At += Length;
  }
  return Result;
}

// Host names that the name form accepts, full of bytes that a terminal may
// take for controls: C1 codes raw and as UTF-8 (CSI, OSC, DCS), DEL, a
// bidirectional override.
const std::vector<std::string> HostileNames = {
    "\x9b"  // NOLINT(bugprone-suspicious-missing-comma): split to end the hex escape
    "31m.txt",
    "\x80\x81\x82\x83.\x9d\x9e\x9f",
    "\x90\x91\x92\x93\x94\x95\x96\x97",
    "\x98\x99\x9a\x9c",
    "\x7f\x7f.\x7f",
    "\xc2\x9b"
    "2j",
    "\xc2\x9d"
    "0.\xc2\x9c",
    "\xc2\x90q",
    "\xe2\x80\xae"
    "txt",
};

// Escapes of every kind a terminal acts on: clearing, moving, titles, the
// clipboard, device queries, 8-bit forms.
const std::string Escapes =
    "\x1b[2J\x1b[H\x1b]0;owned\x07\x1b]52;c;ZWNobwo=\x07\x1bP+q544e\x1b\\\x1b[6n\x9b"
    "31m\x9d"
    "0;x\x9c\x1b"
    "c\x1b[?1049h\x0e\x0f\x08\x7f";

// Pairs each hostile name, for which MakeHostileArea creates a file, with hostile text as its
// description. The three lines after the loop take other routes, and the tests expect exit code 1
// because of the last.
std::string HostileList() {
  std::string List;
  for (const std::string& Name : HostileNames) {
    List += Name;
    List += " ";
    List += Escapes;
    List += " description\r\n";
  }
  List += "\x9b\x9b.zip " + Escapes + "\r\n";               // missing: the error list only
  List += " " + Escapes + "\r\n";                           // invalid: the error list only
  List += "plain.txt\x1b]0;title\x07 " + Escapes + "\r\n";  // refused by the name form: last
  return List;
}

void MakeHostileArea(const TemporaryArea& Area) {
  for (const std::string& Name : HostileNames) Area.Write(Name, "");
  // Host names no DOS name can stand for; the program must not show them.
  Area.Write("\x1b[31mred", "");
  Area.Write("\x1b]0;x\x07.txt", "");
  Area.Write("plain.txt", "");
  Area.Write("DESCRIPT.ION", HostileList());
}

// Faults hold bytes as hexadecimal and shapes spell the escape as ESC, so this text can be printed
// in a test log without acting on the terminal that shows it.
std::string Describe(const TerminalScan& Found) {
  std::string Text;
  for (const std::string& Fault : Found.Faults) Text += Fault + "\n";
  for (const std::string& Shape : Found.Sequences) Text += "sequence " + Shape + "\n";
  return Text;
}

// Scan alone is not enough, because ESC [ 2 J from the hostile text is well formed and gives no
// fault. So a run over a harmless area first collects the shapes the program sends by itself, and
// the hostile run may show no others.
TEST(Security, NoByteOfTheAreaReachesTheTerminalAsAControl) {
  // The scan itself tells controls from glyphs.
  EXPECT_FALSE(Scan("a\x1b]0;x\x07", true).Faults.empty());
  // C2 9B is valid UTF-8 for U+009B and must fail the C1 check, while the raw 9B in the next case
  // must fail as no UTF-8 at all.
  EXPECT_FALSE(Scan("a\xc2\x9b"
                    "31m",
                    true)
                   .Faults.empty());
  EXPECT_FALSE(Scan("a\x9b"
                    "31m",
                    true)
                   .Faults.empty());
  EXPECT_FALSE(Scan("\xc3\xa9", false).Faults.empty());
  // E2 88 9E is U+221E, the infinity sign, a printable glyph between sequences that Scan knows.
  EXPECT_TRUE(Scan("\x1b[1;1H\xe2\x88\x9e\x1b(B\x1b[m\r\n", true).Faults.empty());
  for (const bool Utf8 : {true, false}) {
    SCOPED_TRACE(Utf8 ? "UTF-8 terminal" : "ASCII terminal");
    // Both runs below share these settings, since shapes can be compared only between runs with
    // the same terminal type and locale.
    const GuardedRun OnTerminal = GuardedRun()
                                      .Setting("TERM=xterm")
                                      .Setting(Utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C")
                                      .OnTerminal()
                                      .Within(std::chrono::seconds(60));
    // What the program itself sends, from a run over a harmless area.
    TemporaryArea Harmless;
    Harmless.Write("DESCRIPT.ION", "plain.txt A plain description\r\n");
    Harmless.Write("plain.txt", "");
    const GuardedResult Plain = RunGuarded(Harmless.Path(), OnTerminal);
    ASSERT_EQ(Plain.ExitCode, 0) << Plain.Describe();
    const TerminalScan Own = Scan(Plain.Output, Utf8);
    // The harmless run has to be free of faults and has to contain cursor positioning; otherwise
    // the comparison below would have no sound baseline.
    ASSERT_TRUE(Own.Faults.empty()) << Describe(Own);
    ASSERT_TRUE(Own.Sequences.contains("ESC[N;NH")) << Describe(Own);

    TemporaryArea Area;
    MakeHostileArea(Area);
    RunningQuarnel Running(Area.Path(), OnTerminal);
    // Polls for the prompt for up to 3000 waits of 10 ms, about 30 seconds and so half of the
    // limit set above. If the prompt never shows, the key is sent anyway and the checks on the
    // result decide.
    for (int Tries = 0; Tries < 3000 && !Has(Running.OutputSoFar(), "<Return>"); ++Tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Running.Type("\r");
    const GuardedResult Result = Running.Finish();
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, 1) << "the last name is refused: the failure screen";
    // Text expected from the program itself: an empty output would pass the scan without proving
    // anything.
    EXPECT_TRUE(Has(Result.Output, "Validated.")) << Result.Output;
    const TerminalScan Found = Scan(Result.Output, Utf8);
    EXPECT_TRUE(Found.Faults.empty()) << Describe(Found);
    // A subset is enough here, as the hostile run ends in a failure screen and need not use each
    // sequence of the harmless one.
    for (const std::string& Shape : Found.Sequences)
      EXPECT_TRUE(Own.Sequences.contains(Shape))
          << "not one of the program's own sequences: " << Shape;
  }
}

TEST(Security, TheTranscriptHoldsNoControlCodeEither) {
  TemporaryArea Area;
  MakeHostileArea(Area);
  const GuardedResult Result = RunGuarded(Area.Path());
  ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
  EXPECT_EQ(Result.ExitCode, 1);
  // Counted directly because Scan accepts well-formed sequences, and without a terminal not even
  // those may appear.
  EXPECT_EQ(std::count(Result.Output.begin(), Result.Output.end(), '\x1b'), 0);
  TerminalScan Found = Scan(Result.Output, true);
  EXPECT_TRUE(Found.Faults.empty()) << Describe(Found);
  // The listing keeps the bytes as they were: it is the sysop's data.
  EXPECT_TRUE(Has(Area.Read("FILES.BBS"), "\x1b]52;c;ZWNobwo=\x07")) << Area.Read("FILES.BBS");
}

// --- What the program touches on the disk.

bool HaveStrace() { return std::system("command -v strace >/dev/null 2>&1") == 0; }

struct Touched {
  std::string Call;
  std::string Path;  // absolute, normalised
  // Read from the open flags in the log. Calls that change something by name, such as a rename,
  // leave it false and are checked against ChangingCalls instead.
  bool Writing = false;
  bool Nameless = false;  // a new file without a name (O_TMPFILE) in Path
  // Stays empty for calls other than linkat and the renameat family.
  std::string Target;     // where a link or a rename puts its name
};

// The paths of every file call in an strace -y log: relative ones taken from
// the descriptor's path or the working directory.
std::vector<Touched> TouchedPaths(const std::string& Log, const std::string& WorkingDirectory) {
  // Takes an optional process number, the call's name and the rest: 42 openat(AT_FDCWD</t/a>,
  // "x.txt", O_RDONLY) = 3 yields openat, then base /t/a and name x.txt. Lines of another form,
  // such as a resumed call, are skipped. The static is set up once even when several threads get
  // here together.
  static const std::regex Line(R"(^(?:\d+\s+)?(\w+)\((.*)$)");
  // A descriptor's path, as strace -y shows it: "(deleted)" follows one without a name.
  static const std::regex AtCall(
      R"(^(?:AT_FDCWD|-?\d+)(?:<([^>]*)>(?:\(deleted\))?)?, "((?:[^"\\]|\\.)*)\")");
  // For calls whose first argument is the name itself. Inside the quotes a backslash takes the
  // next character with it, so an escaped quote does not end the name; the text stays escaped as
  // strace wrote it.
  static const std::regex PlainCall(R"(^"((?:[^"\\]|\\.)*)\")");
  std::vector<Touched> Result;
  std::istringstream Lines(Log);
  for (std::string Text; std::getline(Lines, Text);) {
    std::smatch Parts;
    if (!std::regex_search(Text, Parts, Line)) continue;
    const std::string Call = Parts[1];
    const std::string Arguments = Parts[2];
    std::smatch Path;
    std::string Base = WorkingDirectory;
    std::string Name;
    if (std::regex_search(Arguments, Path, AtCall)) {
      // A descriptor shown without its path leaves Base at the working directory.
      if (Path[1].matched) Base = Path[1];
      Name = Path[2];
    } else if (std::regex_search(Arguments, Path, PlainCall)) {
      Name = Path[1];
    } else {
      continue;
    }
    // A call on the descriptor itself, unless it links it to a name.
    if (Name.empty() && Call != "linkat") continue;
    // The join is normalised by text alone when stored, without asking the disk: base /t/area0 and
    // name ../probe/secret.txt become /t/probe/secret.txt, so a step out of the area shows as an
    // outside path.
    const fs::path Full =
        !Name.empty() && Name.front() == '/' ? fs::path(Name) : fs::path(Base) / Name;
    const bool Writing = Has(Arguments, "O_WRONLY") || Has(Arguments, "O_RDWR") ||
                         Has(Arguments, "O_CREAT") || Has(Arguments, "O_TRUNC");
    std::string Target;
    // The prefix test takes in renameat2 as well. A plain link or rename leaves Target empty, so
    // the write test rejects it even when it makes one of the outputs.
    if (std::smatch Second; Call.starts_with("linkat") || Call.starts_with("renameat")) {
      // Cuts off the first path, so that the search below finds the second, which is resolved
      // against its own descriptor.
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

// A file that cannot be opened reads as an empty string, the same as an empty file, so comparing
// with "" does not prove that the file exists.
std::string ReadFile(const std::string& Path) {
  std::ifstream File(Path, std::ios::binary);
  std::stringstream Content;
  Content << File.rdbuf();
  return Content.str();
}

// %file is strace's own group of calls that take a file name, so opens and links need not be
// listed one by one.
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

// How is a copy, so adding strace in front does not change the caller's settings. -f follows child
// processes, -y adds the descriptor paths that TouchedPaths needs, and -o keeps the trace out of
// the program's output. Runs at the same time need different log paths.
TracedRun RunTraced(const std::string& Directory, const std::string& LogPath, GuardedRun How = {}) {
  How.Under(
      {"strace", "-f", "-y", "-qq", "-e", std::string("trace=") + TracedCalls, "-o", LogPath});
  TracedRun Run{RunGuarded(Directory, How), {}};
  // The log is read after RunGuarded has returned the finished result. Directory serves as the
  // base for relative names, so it has to be absolute.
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
  // If the opening of the list is not found, the trace was not understood and the returned set
  // could not serve as a list of allowed paths.
  bool SawList = false;
  for (const Touched& Call : Run.Paths) SawList = SawList || Call.Path == Harmless / "DESCRIPT.ION";
  EXPECT_TRUE(SawList) << "the trace shows the opening of the list";
  for (const Touched& Call : Run.Paths)
    if (!Call.Path.starts_with(Harmless.Path() + "/") && Call.Path != Harmless.Path())
      Paths.insert(Call.Path);
  return Paths;
}

// Each name gets its own area, list and trace, run in parallel. A path in a trace has to lie in
// that area or be one that the harmless run touched too.
TEST(Security, NoNameReachesOutsideTheArea) {
  if (!HaveStrace())
    GTEST_SKIP() << "strace is not installed: what the program opens cannot be watched";
  // Outer/area is the file area; Outer/probe and Outer/SECRET.TXT lie beside it.
  TemporaryArea Outer;
  const std::string Area = Outer / "area";
  fs::create_directories(Area + "/sub");
  fs::create_directories(Outer / "probe");
  // The host tells upper from lower case, so both spellings exist and a lookup in either would
  // find a file.
  std::ofstream(Outer / "probe/SECRET.TXT") << "secret";
  std::ofstream(Outer / "probe/secret.txt") << "secret";
  std::ofstream(Outer / "SECRET.TXT") << "secret";
  std::ofstream(Area + "/plain.txt") << "";
  const std::set<std::string> Own = OwnPathsOutside(Outer);
  const std::string OuterDos = Outer.Path();  // the host path, as a DOS name would spell it
  // Followed from area0, sub\..\..\secret.txt would go into sub, back to area0 and up to Outer,
  // where SECRET.TXT lies. The others try drives, absolute host paths and device names.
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
  std::vector<std::future<std::pair<std::string, TracedRun>>> Runs;
  for (std::size_t I = 0; I < Names.size(); ++I) {
    Runs.push_back(std::async(std::launch::async, [&, I] {
      const std::string Dir = Outer / ("area" + std::to_string(I));
      fs::create_directories(Dir + "/sub");
      std::ofstream(Dir + "/plain.txt") << "";
      // The hostile name stands between two harmless lines, so it is met in the middle of an
      // ordinary list.
      std::ofstream(Dir + "/DESCRIPT.ION", std::ios::binary)
          << "plain.txt\r\n"
          << Names[I] << " listed\r\nplain.txt again\r\n";
      return std::pair(Dir, RunTraced(Dir, Outer / ("trace" + std::to_string(I) + ".log")));
    }));
  }
  for (std::size_t I = 0; I < Names.size(); ++I) {
    SCOPED_TRACE(Names[I]);
    // get may be called once per future; it waits for that run, and the index ties the result to
    // its name.
    const auto [Dir, Run] = Runs[I].get();
    ASSERT_TRUE(Run.Result.EndedAsProgram()) << Run.Result.Describe();
    ASSERT_FALSE(Run.Paths.empty()) << "strace saw nothing";
    for (const Touched& Call : Run.Paths) {
      // The slash matters: without it, area10 would pass as part of area1.
      const bool Inside = Call.Path == Dir || Call.Path.starts_with(Dir + "/");
      EXPECT_TRUE(Inside || Own.contains(Call.Path)) << Call.Call << " " << Call.Path;
      // Tested apart from Own, so touching these files fails even if the harmless run had touched
      // them as well.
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
  // With no buffer, getxattr returns the attribute's size, or -1 when there is none.
  EXPECT_LT(getxattr(QUARNEL_BINARY, "security.capability", nullptr, 0), 0)
      << "and has no capabilities";

  TemporaryArea Scratch;
  for (const mode_t Mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
    // The mask is shown in decimal: 022 appears as 18 and 027 as 23.
    SCOPED_TRACE("umask " + std::to_string(Mask));
    TemporaryArea Area;
    // One line each for a file that exists, one that is missing and an invalid entry, so both
    // outputs have something to report.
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
      // A call from ChangingCalls is allowed just when the name it makes is one of the two
      // outputs.
      const bool Naming = Outputs.contains(Call.Target);
      EXPECT_FALSE(ChangingCalls.contains(Call.Call) && !Naming) << Call.Call << " " << Call.Path;
      if (Naming) Named.insert(Call.Target);
      // Has to come before the Writing test: such an open also carries a write flag, but its Path
      // is the directory. The expected value ends in a slash because a name of "." under the area
      // normalises to that form.
      if (Call.Nameless)
        EXPECT_EQ(fs::path(Call.Path), fs::path(Area.Path()) / "") << "new files in the area only";
      else if (Call.Writing)
        Written.insert(Call.Path);
    }
    // Written may be empty, as when the content goes through nameless files. std::includes needs
    // sorted ranges, which sets provide.
    EXPECT_TRUE(std::includes(Outputs.begin(), Outputs.end(), Written.begin(), Written.end()));
    EXPECT_EQ(Named, Outputs);
    for (const char* Output : {"FILES.BBS", "FILESBBS.ERR"}) {
      struct stat Made {};
      ASSERT_EQ(stat((Area / Output).c_str(), &Made), 0);
      // Gives 0644 for mask 022, 0640 for 027 and 0666 for 0. Comparing under 07777 also demands
      // that the set-user, set-group and sticky bits are off.
      EXPECT_EQ(Made.st_mode & 07777, 0666 & ~Mask) << Output;
    }
  }
}

TEST(Security, AnOrdinaryUserRunsItWithoutAnyPrivilege) {
  if (!RunningAsRoot()) GTEST_SKIP() << "the tests run as an ordinary user already";
  TemporaryArea Area;
  Area.Write("DESCRIPT.ION", "plain.txt A description\r\n");
  Area.Write("plain.txt", "");
  // The area has to belong to the other user, or the run could not create its outputs there;
  // giving it away takes root.
  ASSERT_EQ(chown(Area.Path().c_str(), NobodyId, NobodyId), 0);
  const GuardedResult Result = RunGuarded(Area.Path(), GuardedRun().As(NobodyId).WithUmask(022));
  ASSERT_EQ(Result.ExitCode, 0) << Result.Describe();
  for (const char* Output : {"FILES.BBS", "FILESBBS.ERR"}) {
    struct stat Made {};
    ASSERT_EQ(stat((Area / Output).c_str(), &Made), 0);
    EXPECT_EQ(Made.st_uid, NobodyId) << Output;
    // 0666 without the bits of 022 is 0644.
    EXPECT_EQ(Made.st_mode & 07777, 0644u) << Output;
  }
}

// --- Links that uploaders can make in the area.

std::string FailureAtOpening(int Code) {
  return " \xE2\x88\x9E Internal Error " + std::to_string(Code) + "   Line 1000 ";
}

// Outer/area is the file area; Outer/VICTIM.TXT and Outer/dir lie beside it.
struct LinkedArea {
  LinkedArea() {
    fs::create_directories(Area + "/sub");
    fs::create_directories(Outer / "dir");
    std::ofstream(Outer / "VICTIM.TXT") << "victim";
    std::ofstream(Outer / "dir/SECRET.TXT") << "secret";
    std::ofstream(Area + "/upload.zip") << "upload";
    std::ofstream(Area + "/sub/inner.txt") << "inner";
  }
  void List(const std::string& Lines) const {
    std::ofstream(Area + "/DESCRIPT.ION", std::ios::binary) << Lines;
  }
  std::string Read(const std::string& Name) const { return ReadFile(Area + "/" + Name); }
  // Compares content, so a file that was deleted, emptied or overwritten fails alike.
  bool OutsideUntouched() const {
    return ReadFile(Outer / "VICTIM.TXT") == "victim" &&
           ReadFile(Outer / "dir/SECRET.TXT") == "secret";
  }
  // Has to be declared before Area, whose initialiser uses it; members are set up in this order,
  // before the constructor's body runs.
  TemporaryArea Outer;
  std::string Area = Outer / "area";
};

TEST(Security, OutputsAndTheListNeverReachThroughALink) {
  const std::string List = "upload.zip An upload\r\n";
  const struct {
    const char* Name;
    void (*Make)(const LinkedArea& Area);
    int Code;
  } Cases[] = {
      {"the listing linked outside",
       [](const LinkedArea& A) { fs::create_symlink("../VICTIM.TXT", A.Area + "/FILES.BBS"); }, 75},
      {"the error list linked outside",
       [](const LinkedArea& A) { fs::create_symlink("../VICTIM.TXT", A.Area + "/FILESBBS.ERR"); },
       75},
      {"the listing linked by an absolute path",
       [](const LinkedArea& A) {
         // The relative targets above are resolved from the directory that holds the link, so
         // ../VICTIM.TXT means the same file as this full path.
         fs::create_symlink(A.Outer / "VICTIM.TXT", A.Area + "/FILES.BBS");
       },
       75},
      {"the listing linked to the terminal",
       [](const LinkedArea& A) { fs::create_symlink("/dev/tty", A.Area + "/FILES.BBS"); }, 75},
      {"the listing linked to the list",
       [](const LinkedArea& A) { fs::create_symlink("DESCRIPT.ION", A.Area + "/FILES.BBS"); }, 75},
      {"the listing linked to an upload",
       [](const LinkedArea& A) { fs::create_symlink("upload.zip", A.Area + "/FILES.BBS"); }, 75},
      {"the error list a hard link of the list",
       [](const LinkedArea& A) {
         // A hard link is no symbolic link but a second name of the same file, so writing the
         // error list in place would overwrite the list being read.
         fs::create_hard_link(A.Area + "/DESCRIPT.ION", A.Area + "/FILESBBS.ERR");
       },
       75},
      {"the list linked outside",
       [](const LinkedArea& A) {
         // The list written by List has to go first, since create_symlink fails when the name
         // exists.
         fs::remove(A.Area + "/DESCRIPT.ION");
         fs::create_symlink(A.Outer / "dir/SECRET.TXT", A.Area + "/DESCRIPT.ION");
       },
       75},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const LinkedArea Area;
    // The list has to exist before Make runs: one case makes a hard link to it and another
    // replaces it.
    Area.List(List);
    Case.Make(Area);
    const GuardedResult Result = RunGuarded(Area.Area);
    ASSERT_TRUE(Result.EndedAsProgram()) << Result.Describe();
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_TRUE(Has(Result.Output, FailureAtOpening(Case.Code))) << Result.Output;
    // The word is the content of dir/SECRET.TXT, which would show up if the linked list were read
    // and echoed.
    EXPECT_FALSE(Has(Result.Output, "secret")) << Result.Output;
    EXPECT_TRUE(Area.OutsideUntouched());
    EXPECT_EQ(Area.Read("upload.zip"), "upload");
    // In the case where the list is itself a link, reading it would return the outside file. In
    // the others, the comparison shows that no output was written through to the list.
    if (!fs::is_symlink(Area.Area + "/DESCRIPT.ION")) {
      EXPECT_EQ(Area.Read("DESCRIPT.ION"), List);
    }
  }
}

TEST(Security, AProbeThroughALinkOutsideFindsNothing) {
  const LinkedArea Area;
  // The targets of these links exist, so "not found" below shows that the way out was refused, not
  // that the file was missing.
  fs::create_directory_symlink("../dir", Area.Area + "/outlink");
  fs::create_directory_symlink(Area.Outer / "dir", Area.Area + "/abslink");
  fs::create_symlink("../dir/SECRET.TXT", Area.Area + "/secret.txt");
  fs::create_symlink("/etc/passwd", Area.Area + "/passwd.txt");
  fs::create_symlink("/dev/zero", Area.Area + "/zero.dev");
  // Links that stay beneath the area are followed as ever.
  fs::create_symlink("upload.zip", Area.Area + "/same.zip");
  fs::create_directory_symlink("sub", Area.Area + "/inlink");
  Area.List(
      "outlink\\secret.txt x\r\nabslink\\secret.txt x\r\nsecret.txt x\r\npasswd.txt x\r\n"
      "zero.dev x\r\nsame.zip x\r\ninlink\\inner.txt x\r\n");
  const GuardedResult Result = RunGuarded(Area.Area);
  ASSERT_EQ(Result.ExitCode, 0) << Result.Describe();
  // A name that leads outside counts as missing and does not stop the run. The error list gives
  // names in upper case, while the listing keeps the spelling of the list.
  EXPECT_EQ(Area.Read("FILESBBS.ERR"),
            "OUTLINK\\SECRET.TXT not found\r\nABSLINK\\SECRET.TXT not found\r\n"
            "SECRET.TXT not found\r\nPASSWD.TXT not found\r\nZERO.DEV not found\r\n");
  EXPECT_EQ(Area.Read("FILES.BBS"), "same.zip x\r\ninlink\\inner.txt x\r\n");
  EXPECT_TRUE(Area.OutsideUntouched());
}

TEST(Security, LoopingDirectoryLinksListEachDirectoryOnce) {
  if (BuiltWithAddressSanitizer())
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit here";
  const LinkedArea Area;
  fs::create_directory_symlink(".", Area.Area + "/A");
  fs::create_directory_symlink(".", Area.Area + "/B");
  std::string List;
  // A fixed start gives the same list on each run.
  std::uint64_t State = 7;
  for (int Line = 0; Line < 20000; ++Line) {
    // Thirty levels stay below the forty links that Linux follows in one path, and they allow 2^30
    // different spellings, so few if any of the 20000 lines repeat.
    for (int Level = 0; Level < 30; ++Level) {
      State = State * 6364136223846793005ull + 1442695040888963407ull;
      // Uses the top bit because the low bits of such a generator repeat after short periods. The
      // unsigned arithmetic above wraps at 2^64, which the language defines.
      List += (State >> 63) != 0 ? "A\\" : "B\\";
    }
    List += "upload.zip\r\n";
  }
  // Each line has 60 bytes of links, 10 of name and 2 of line end, 1,440,000 bytes in all, against
  // an address space limit of 256 << 20 bytes, or 256 MiB.
  Area.List(List);
  // Each path is another name of the area itself: listed once, it takes
  // no more memory than one.
  const GuardedResult Result =
      RunGuarded(Area.Area, GuardedRun().Limit(RLIMIT_AS, rlim_t{256} << 20));
  ASSERT_EQ(Result.ExitCode, 0) << Result.Describe();
  EXPECT_EQ(Area.Read("FILESBBS.ERR"), "");
  const std::string Listing = Area.Read("FILES.BBS");
  // One line end per entry: each spelling has to appear in the listing, although they all name one
  // file.
  EXPECT_EQ(std::count(Listing.begin(), Listing.end(), '\n'), 20000);
}

}  // namespace
}  // namespace quarnel
