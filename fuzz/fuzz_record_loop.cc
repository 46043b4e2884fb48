// The whole run over an in-memory file area that the input describes: any
// DESCRIPT.ION, any names in the area, a disk that may fill up and keys that
// may come, in the default mode or the long-name mode, the listing in the
// program's own form or a reader's. The run ends with one
// of its exit codes, closes every file, and the outputs hold whole lines
// only; in the long-name mode no name, however formed, ends it through the
// failure screen.
#include <array>
#include <string>

#include "fuzz/fuzz_input.h"
#include "testing/run_fixture.h"

namespace quarnel {
namespace {

// A name of the area as a host path: its parts parted by backslashes, a
// backslash at the end making a directory. Empty when a part is one that no
// host directory holds (empty, ".", "..", or with a slash or a NUL).
std::string HostPathOf(std::string_view Name) {
  if (!Name.empty() && Name.back() == '\\') Name.remove_suffix(1);
  std::string Path;
  for (;;) {
    const std::string_view Part = Name.substr(0, Name.find('\\'));
    if (Part.empty() || Part == "." || Part == ".." ||
        Part.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
      return {};
    Path += Part;
    if (Part.size() == Name.size()) return Path;
    Name.remove_prefix(Part.size() + 1);
    Path += '/';
  }
}

// The area: up to seven names, each ended by a line feed; a name ending in
// a backslash is a directory. In the long-name mode the names go to the
// long-name lookup instead, parted by slashes, a slash at the end making a
// directory.
void AddArea(FuzzInput& Input, FakeFileHost& Area, FakeLongNameLookup& LongNames,
             bool LongNameMode) {
  const int Names = Input.Byte() % 8;
  for (int I = 0; I < Names; ++I) {
    const std::string_view Name = Input.Until('\n');
    if (LongNameMode) {
      if (Name.empty() || Name.front() == '/' || Name.find("//") != std::string_view::npos)
        continue;
      if (Name.back() == '/') {
        LongNames.AddDirectory(Name.substr(0, Name.size() - 1));
      } else {
        LongNames.AddFile(Name);
      }
      continue;
    }
    const std::string Path = HostPathOf(Name);
    if (Path.empty()) continue;
    if (Name.back() == '\\') {
      Area.AddDirectory(Path);
    } else {
      Area.AddFile(Path);
    }
  }
}

bool EndsWithLineEnd(const std::string& Text) { return Text.empty() || Text.ends_with("\r\n"); }

}  // namespace
}  // namespace quarnel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace quarnel;
  FuzzInput Input(Data, Size);
  const std::uint8_t Choices = Input.Byte();
  RunFixture Fixture;
  const bool DiskFills = Choices & 2;
  const std::size_t Room = Input.Byte() * 16u;
  if (DiskFills) {
    Fixture.Area.FillAfter("FILES.BBS", Room);
    Fixture.Area.FillAfter("FILESBBS.ERR", Room / 2);
  }
  if (Choices & 4) Fixture.Keys.Keys.push_back("\r");
  if (Choices & 8) Fixture.Breaks.BreakOnCheck = Input.Byte();
  const bool LongNames = Choices & 16;
  if (LongNames) Fixture.Host.Tail = "/LFN /Q";
  // The listing for a reader, or the program's own.
  constexpr std::array<const char*, 7> ReaderWords = {"",
                                                      " --for=synchronet",
                                                      " --for=enigma",
                                                      " --for=htick",
                                                      " --for=wwiv",
                                                      " --for=mystic",
                                                      " --for=maximus"};
  Fixture.Host.Tail += ReaderWords[static_cast<std::size_t>(Choices >> 5) % ReaderWords.size()];
  AddArea(Input, Fixture.Area, Fixture.LongNames, LongNames);
  const std::string List = Expand(Input.Rest(), 200000);
  Fixture.Area.AddFile("DESCRIPT.ION", List);

  const int Code = Fixture.RunProgram();
  Require(Code == ExitCode::Success || Code == ExitCode::ConversionFailed ||
              Code == ExitCode::Interrupted || Code == ExitCode::PlainFailureReport,
          "an exit code of the program");
  Require(Fixture.Area.OpenFiles() == 0, "every file closed at the end");
  // No line too long to read or to list, no full disk, no break: nothing but
  // a name could end the run early.
  if (LongNames && !DiskFills && !(Choices & 8) && List.size() < 32000)
    Require(Code == ExitCode::Success, "no name ends a run in the long-name mode");
  if (!DiskFills) {
    Require(EndsWithLineEnd(Fixture.Area.Content("FILES.BBS")), "the listing holds whole lines");
    Require(EndsWithLineEnd(Fixture.Area.Content("FILESBBS.ERR")),
            "the error list holds whole lines");
  }
  const Console& Screen = Fixture.Screen;
  Require(Screen.CursorRow() >= 1 && Screen.CursorRow() <= ScreenRows, "the cursor on the screen");
  return 0;
}
