// Generated bad input on the real program: random bytes, lines at the length
// limits, a million empty lines, spaces only, names with every byte value,
// deep and long paths, the device names, LF-only and CR-only files, NULs and
// Ctrl-Z in every position. Each run ends with one of the program's exit
// codes, and its outputs are exactly those that the reading, checking and
// wrapping rules give, worked out here from the rules themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "system/dos/dos_path.h"
#include "system/failure.h"
#include "testing/reference_rules_fixture.h"
#include "tests/binary_fixture.h"
#include "tests/guarded_run_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

// The longest text in bytes that Expected lets pass, both for a written listing line and for a
// "not found" entry without its line end.
constexpr std::size_t LongestText = 32767;

// The file area every run works in, as full DOS paths.
const std::vector<std::string> AreaFiles = {
    "C:\\A.TXT", "C:\\SUB\\B.TXT", "C:\\D1\\D2\\D3\\D4\\D5\\D6\\D7\\D8\\D9\\D10\\DEEP.TXT"};

// Collects the parents of the area's files as full paths without a closing backslash. The search
// starts at 3, past "C:\", so the root is not in the set: "C:\SUB\B.TXT" gives "C:\SUB", and the
// deep file gives ten directories from "C:\D1" down.
std::set<std::string> AreaDirectories() {
  std::set<std::string> Directories;
  for (const std::string& File : AreaFiles)
    for (std::size_t At = File.find('\\', 3); At != std::string::npos; At = File.find('\\', At + 1))
      Directories.insert(File.substr(0, At));
  return Directories;
}

void MakeArea(const TemporaryArea& Area) {
  for (const std::string& File : AreaFiles) {
    // Dropping the three characters of "C:\" makes the path relative to the area, so
    // "C:\SUB\B.TXT" becomes "SUB/B.TXT" on the host.
    std::string Host = File.substr(3);
    std::replace(Host.begin(), Host.end(), '\\', '/');
    fs::create_directories(fs::path(Area / Host).parent_path());
    Area.Write(Host, "");
  }
}

// --- The rules, worked out independently of the program's reader and writer.

enum class Probe { Present, Missing, Failed };

// What opening Name finds in the area. The name form itself is the
// program's (tested on its own); what follows from it is worked out here.
Probe ProbeOf(const std::string& Name) {
  // Devices are settled before any path is built: the keyboard counts as a file that opens, every
  // other device as a failure.
  if (const DosDevice Device = DeviceNamed(Name); Device != DosDevice::None)
    return Device == DosDevice::Keyboard ? Probe::Present : Probe::Failed;
  std::string Path;
  try {
    Path = DosFullPath(Name).Text();
  } catch (const Failure&) {
    return Probe::Failed;
  }
  static const std::set<std::string> Directories = AreaDirectories();
  if (Path == "C:\\FILES.BBS" || Path == "C:\\FILESBBS.ERR")
    return Probe::Failed;  // open for writing
  // DESCRIPT.ION is not in AreaFiles, but RunOn writes the list under that name, so it is there in
  // each run.
  if (Path == "C:\\DESCRIPT.ION" || std::count(AreaFiles.begin(), AreaFiles.end(), Path))
    return Probe::Present;
  if (Path == "C:\\" || Directories.contains(Path)) return Probe::Missing;  // a directory
  // A name that is not there is merely missing when its directory exists, and a failure otherwise.
  // "C:\GONE.ZIP" has the parent "C:" and is missing; "C:\A.TXT\X" has a file as its parent and
  // fails.
  const std::string Parent = Path.substr(0, Path.rfind('\\'));
  return Parent == "C:" || Directories.contains(Parent) ? Probe::Missing : Probe::Failed;
}

// Changes a to z only, whatever the locale, so bytes from 0x80 up stay as they are.
std::string UpperCased(std::string Text) {
  for (char& C : Text)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
  return Text;
}

// What one run leaves behind. The same type holds the expected and the actual result, so the two
// compare field by field.
struct Outcome {
  int ExitCode = 0;
  std::string Listing;
  std::string Errors;
};

// Works out the exit code and both output files for a list, line by line. A fatal line returns at
// once but keeps what was gathered before it, since the files are expected to hold everything
// written up to the failure.
Outcome Expected(const std::string& List) {
  static const std::set<std::string> Reserved = {"FILES.BBS", "FILESBBS.ERR", "FILES.FIX",
                                                 "INDEX.HTM", "INDEX.HTML",   "DESCRIPT.ION"};
  Outcome Result;
  for (const reference::Line& Line : reference::Lines(List)) {
    const std::string& Text = Line.Text;
    if (Line.TooLong) return Result.ExitCode = 1, Result;
    // One space alone is skipped like an empty line, while two spaces go on to the next test and
    // are reported as invalid data.
    if (Text.empty() || Text == " ") continue;
    if (Text.front() == ' ') {
      Result.Errors += Text + "\r\n^ invalid data\r\n";
      continue;
    }
    // Without a space, find gives npos and the whole line is the name.
    const std::string Name = UpperCased(Text.substr(0, Text.find(' ')));
    // The comparison is with the name as spelled, not with its full path. ".\files.bbs" therefore
    // passes here and is left to ProbeOf, which judges the file it leads to.
    if (Reserved.contains(Name)) continue;
    switch (ProbeOf(Name)) {
      case Probe::Failed: return Result.ExitCode = 1, Result;
      case Probe::Missing:
        // The entry is written while a failure is being handled: one too
        // long is the plain failure report.
        if (Name.size() + 10 > LongestText) return Result.ExitCode = 255, Result;
        Result.Errors += Name + " not found\r\n";
        continue;
      case Probe::Present: break;
    }
    // A name alone is listed in capitals. One space after it is enough to send the line to the
    // wrapping rules instead, even with no description.
    if (Text.find(' ') == std::string::npos) {
      Result.Listing += Name + "\r\n";
      continue;
    }
    for (const std::string& Written : reference::Wrapped(Text)) {
      // Checked for each wrapped piece, so the pieces before one that is too long stay in the
      // expected listing.
      if (Written.size() > LongestText) return Result.ExitCode = 1, Result;
      Result.Listing += Written + "\r\n";
    }
  }
  return Result;
}

// --- The runs.

struct Case {
  std::string Name;
  std::string List;
};

struct Checked {
  GuardedResult Result;
  Outcome Got;
};

// Gives the run a fresh area, so cases can run side by side without sharing files. The outputs are
// copied into the result because the area is removed on return; an output that was never made
// reads as empty.
Checked RunOn(const Case& Input) {
  TemporaryArea Area;
  MakeArea(Area);
  Area.Write("DESCRIPT.ION", Input.List);
  Checked Run{RunGuarded(Area.Path(), GuardedRun().Within(std::chrono::seconds(30))), {}};
  Run.Got = {Run.Result.ExitCode, Area.Read("FILES.BBS"), Area.Read("FILESBBS.ERR")};
  return Run;
}

// Runs every case, a few at a time, and compares each with the rules.
void RunAll(const std::vector<Case>& Cases) {
  // hardware_concurrency may return 0 when the count is unknown; the clamp then gives two workers.
  const unsigned Workers = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
  // Sized before the workers start, so that each result has its own fixed slot and the workers
  // need no lock to store it.
  std::vector<Checked> Runs(Cases.size());
  std::vector<std::future<void>> Pool;
  std::atomic<std::size_t> Next = 0;
  for (unsigned W = 0; W < Workers; ++W)
    Pool.push_back(std::async(std::launch::async, [&] {
      // Next++ is atomic, so no two workers take the same index. Each worker takes one index past
      // the end before it stops, which does no harm because the index is tested before use.
      for (std::size_t I; (I = Next++) < Cases.size();) Runs[I] = RunOn(Cases[I]);
    }));
  // Waits for each worker and rethrows an exception it ended with. The results may be read only
  // after this loop.
  for (auto& Worker : Pool) Worker.get();
  std::size_t Ends[3] = {0, 0, 0};
  std::size_t ListingBytes = 0;
  for (const Checked& Run : Runs) {
    ++Ends[Run.Got.ExitCode == 0 ? 0 : Run.Got.ExitCode == 1 ? 1 : 2];
    ListingBytes += Run.Got.Listing.size();
  }
  ::testing::Test::RecordProperty("Ends", std::to_string(Ends[0]) + " normal, " +
                                              std::to_string(Ends[1]) + " failure screen, " +
                                              std::to_string(Ends[2]) + " other");
  ::testing::Test::RecordProperty("ListingBytes", std::to_string(ListingBytes));
  for (std::size_t I = 0; I < Cases.size(); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    const Checked& Run = Runs[I];
    // A run that did not end as the program should leaves nothing worth comparing, so this stops
    // RunAll at the first one. The checks below let the other cases go on.
    ASSERT_TRUE(Run.Result.EndedAsProgram()) << Run.Result.Describe();
    const Outcome Want = Expected(Cases[I].List);
    EXPECT_EQ(Run.Got.ExitCode, Want.ExitCode) << Run.Result.Describe();
    // Comparing inside EXPECT_TRUE makes a mismatch print the two sizes rather than both texts,
    // which can be very long.
    EXPECT_TRUE(Run.Got.Listing == Want.Listing)
        << "FILES.BBS differs from the rules: " << Run.Got.Listing.size() << " bytes, "
        << Want.Listing.size() << " expected";
    EXPECT_TRUE(Run.Got.Errors == Want.Errors)
        << "FILESBBS.ERR differs from the rules: " << Run.Got.Errors.size() << " bytes, "
        << Want.Errors.size() << " expected";
  }
}

std::string Repeat(std::string_view Part, std::size_t Count) {
  std::string Text;
  for (std::size_t I = 0; I < Count; ++I) Text += Part;
  return Text;
}

// Lines of names and descriptions drawn from a pool, with random bytes of
// every value in the descriptions and every kind of line end.
std::string RandomList(std::mt19937& Random, bool AnyByte) {
  const std::vector<std::string> Names = {
      "a.txt",   "A.TXT",    "sub\\b.txt",   "sub/B.TXT",       "gone.zip", "sub",
      "c:a.txt", ".\\a.txt", "descript.ion", "x\x80\xff.z\x9b", "KYBD:"};
  // Repeating CR LF makes it the likeliest end, three draws in eight. The end holding a NUL needs
  // its length given, or the string would stop at the NUL.
  const std::vector<std::string> Ends = {
      "\r\n", "\r\n", "\r\n", "\r", "\n", std::string("\r\0\n", 3), "\n\r", ""};
  std::string List;
  const int Lines = 50 + static_cast<int>(Random() % 200);
  for (int L = 0; L < Lines; ++L) {
    if (Random() % 10 == 0) List += ' ';
    List += Names[Random() % Names.size()];
    // A line end that ends no line glues the next line to this one: to a
    // word of the description, mostly, not to the name.
    const std::string& End = Ends[Random() % Ends.size()];
    // Ends that do not start with CR get at least one word: a draw of 0 before "\n" becomes 1,
    // while before "\r\n" it stays 0 and leaves the name alone on its line.
    const std::size_t Words = std::max<std::size_t>(Random() % 12, End.starts_with('\r') ? 0 : 1);
    for (std::size_t W = 0; W < Words; ++W) {
      List += std::string(1 + Random() % 3, ' ');
      // About one word in twenty is 40 to 119 characters long, to strain the wrapping; the others
      // have 1 to 10.
      const std::size_t Length = Random() % 20 == 0 ? 40 + Random() % 80 : 1 + Random() % 10;
      for (std::size_t C = 0; C < Length; ++C) {
        // Without AnyByte the range is 33 to 126, printable and free of spaces, so the words stay
        // whole.
        char Byte = static_cast<char>(AnyByte ? Random() % 256 : 33 + Random() % 94);
        if (Byte == '\x1A' && Random() % 8 != 0) Byte = 'z';  // Ctrl-Z ends it all: rarely
        List += Byte;
      }
    }
    List += End;
  }
  return List;
}

TEST(BadInput, RandomBytesAndRandomLines) {
  // The fixed seed, with plain remainders instead of library distributions, gives the same cases
  // on every run, so a failing case can be repeated by its name.
  std::mt19937 Random(20240505);
  std::vector<Case> Cases;
  for (int I = 0; I < 6; ++I) {
    std::string Bytes(4096 + Random() % 60000, '\0');
    for (char& Byte : Bytes) Byte = static_cast<char>(Random() % 256);
    Cases.push_back({"random bytes " + std::to_string(I), Bytes});
    // The good line in front gives the listing some content before the random bytes begin.
    Cases.push_back(
        {"random bytes after a good line " + std::to_string(I), "a.txt first\r\n" + Bytes});
  }
  for (int I = 0; I < 24; ++I)
    Cases.push_back({"random lines " + std::to_string(I), RandomList(Random, I % 2 == 0)});
  RunAll(Cases);
}

TEST(BadInput, LinesAtTheLengthLimits) {
  // "a.txt " takes 6 of the characters, so Length must be at least 6; 32,766 leaves 32,760 for the
  // x's.
  auto Described = [](std::size_t Length) { return "a.txt " + std::string(Length - 6, 'x'); };
  // Puts a space at each position divisible by 9, so words of eight letters follow the first nine
  // characters.
  auto Worded = [](std::size_t Length) {
    std::string Line = "a.txt";
    while (Line.size() < Length) Line += Line.size() % 9 == 0 ? ' ' : 'w';
    return Line.substr(0, Length);
  };
  // The text before the word has 13 characters, so words of 32,754 and 32,755 make lines of 32,767
  // and 32,768.
  auto LastWord = [](std::size_t Length) { return "a.txt Index: " + std::string(Length, 'W'); };
  // The repeated parts add up to the named lengths: 16,380 times 2 plus 6 is 32,766, and 6,551
  // times 5 plus 6 is 32,761. With " not found" the latter comes to 32,771, over LongestText.
  RunAll({
      {"a line of 32,766", Described(32766) + "\r\na.txt after\r\n"},
      {"a line of 32,767", Described(32767) + "\r\na.txt after\r\n"},
      {"words to 32,766", Worded(32766) + "\r\n"},
      {"words to 32,767", Worded(32767) + "\r\n"},
      {"no line end, 32,767", "a.txt ok\r\n" + Described(32767)},
      {"a last word of 32,754", LastWord(32754) + "\r\na.txt after\r\n"},
      {"a last word of 32,755", LastWord(32755) + "\r\na.txt after\r\n"},
      {"a name of 32,766", Repeat("\\.", 16380) + "\\a.txt\r\n"},
      {"a missing name of 32,761", Repeat("x\\..\\", 6551) + "zz.zip\r\n"},
      {"a name of 32,766 alone", std::string(32766, 'n') + "\r\n"},
  });
}

TEST(BadInput, EmptyLinesAndSpaces) {
  RunAll({
      {"a million empty lines", Repeat("\r\n", 1000000) + "a.txt last\r\n"},
      {"a million NULs", std::string(1000000, '\0')},
      {"only spaces", " \r\n  \r\n" + std::string(100, ' ') + "\r\n" + std::string(32766, ' ') +
                          "\r\n \r\n" + "a.txt" + std::string(200, ' ') + "\r\n"},
      {"an empty file", ""},
      {"a lone CR", "\r"},
      {"a lone Ctrl-Z", "\x1A"},
  });
}

// Tries each value inside a name, as a whole line and at the end of a name. The closing line shows
// whether reading went on after it.
TEST(BadInput, NamesHoldingEveryByteValue) {
  std::vector<Case> Cases;
  for (int Byte = 0; Byte < 256; ++Byte) {
    // Built from a count and a character, so that the value 0 is kept as a byte of the string.
    const std::string Value(1, static_cast<char>(Byte));
    std::string List = "a.txt first\r\nn";
    List += Value;
    List += ".txt described\r\n";
    List += Value;
    List += "\r\na";
    List += Value;
    List += "\r\na.txt last\r\n";
    Cases.push_back({"byte " + std::to_string(Byte), List});
  }
  RunAll(Cases);
}

TEST(BadInput, DeepLongAndEscapingPaths) {
  const std::string Deep = "d1\\d2\\d3\\d4\\d5\\d6\\d7\\d8\\d9\\d10\\deep.txt";
  RunAll({
      {"deep", "a.txt\r\n" + Deep + " deep\r\n" + Deep +
                   "\r\n/D1/D2/D3/D4/D5/D6/D7/D8/D9/D10/DEEP.TXT\r\n"},
      {"too deep", Repeat("sub\\", 40) + "a.txt\r\n"},
      {"long but short again",
       Repeat("sub\\..\\", 2000) + "a.txt\r\n" + Repeat("d1\\..\\", 5000) + "sub\\b.txt\r\n"},
      {"129 and 130", "C:\\" + Repeat("ABCDEFGH\\", 13) + "ABCDEFGH.TX\r\n"},
      {"above the root", "..\\a.txt\r\n"},
      {"above the root later", "sub\\..\\..\\a.txt\r\n"},
      {"absolute", "/etc/passwd\r\n"},
      {"root", "\\\r\nC:\\\r\n.\r\na.txt\r\n"},
      {"other drive", "D:a.txt\r\n"},
      {"a directory", "sub described\r\nd1\r\nd1\\d2\\\r\na.txt\r\n"},
      {"through a file", "a.txt\\x\r\n"},
      {"wildcards", "sub\\*\\.\r\n*\\.\r\n?.txt\r\n"},
      {"the outputs by other names", ".\\files.bbs\r\n"},
      {"the list by other names",
       "c:descript.ion\r\n.\\DESCRIPT.IONX\r\nsub\\..\\descript.ion x\r\n"},
  });
}

// Sets each name between two good lines: the first shows that output made before a failure is
// kept, the last whether the run continued.
TEST(BadInput, EveryDeviceName) {
  std::vector<Case> Cases;
  for (const char* Device : {"KYBD:",
                             "kybd:",
                             "SCRN:",
                             "CONS:",
                             "LPT1:",
                             "LPT2:",
                             "LPT3:",
                             "lpt1:",
                             "PIPE:",
                             "COM1:",
                             "COM2:",
                             "LPT4:",
                             "COM3:",
                             "NUL",
                             "CON",
                             "AUX",
                             "PRN",
                             "CLOCK$",
                             "NUL:",
                             "C:KYBD:",
                             "KYBD: described",
                             "CONS: described"})
    Cases.push_back({Device, std::string("a.txt first\r\n") + Device + "\r\na.txt last\r\n"});
  RunAll(Cases);
}

TEST(BadInput, LineEndsNulsAndCtrlZAnywhere) {
  const std::string Base = "a.txt one two\r\ngone.zip\r\n x\r\nsub\\b.txt\r\n";
  std::vector<Case> Cases = {
      {"LF only", "a.txt one\na.txt two\n\na.txt three\n"},
      {"CR only", "a.txt one\ra.txt two\r\ra.txt three\r"},
      {"LF CR", "a.txt one\n\ra.txt two\n\r\n\r"},
      {"CR LF LF", "a.txt one\r\n\na.txt two\r\n\n"},
  };
  // The bound is inclusive so that the byte is also put after the last line end. Base has 40
  // bytes, which gives 41 places and 82 cases.
  for (std::size_t At = 0; At <= Base.size(); ++At) {
    Cases.push_back({"NUL at " + std::to_string(At), Base.substr(0, At) + '\0' + Base.substr(At)});
    Cases.push_back(
        {"Ctrl-Z at " + std::to_string(At), Base.substr(0, At) + '\x1A' + Base.substr(At)});
  }
  RunAll(Cases);
}

}  // namespace
}  // namespace quarnel
