// The name form: any name either gives a full path of at most 129 characters
// in the program's own form, or fails with 64 (68 for a drive other than C).
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "system/dos/dos_path.h"
#include "system/failure.h"

namespace {

bool IsLowerCase(char C) { return C >= 'a' && C <= 'z'; }

// Every part of a full path: 1-8 characters, optionally a dot and 1-3 more.
void CheckParts(std::string_view Path) {
  using quarnel::Require;
  Path.remove_prefix(3);  // "C:\"
  while (!Path.empty()) {
    const std::size_t End = Path.find('\\');
    const std::string_view Part = Path.substr(0, End);
    const std::size_t Dot = Part.find('.');
    const std::string_view Base = Part.substr(0, Dot);
    Require(!Base.empty() && Base.size() <= 8, "a base of 1 to 8 characters");
    if (Dot != std::string_view::npos) {
      const std::string_view Extension = Part.substr(Dot + 1);
      Require(!Extension.empty() && Extension.size() <= 3, "an extension of 1 to 3 characters");
      Require(Extension.find('.') == std::string_view::npos, "one dot at most");
    }
    Require(Part != "." && Part != "..", "dots resolved");
    if (End == std::string_view::npos) break;
    Path.remove_prefix(End + 1);
    Require(!Path.empty(), "no empty part");
  }
}

// The full path of Name, or the failure code as text.
std::string PathOrCode(std::string_view Name) {
  try {
    return quarnel::DosFullPath(Name).Text();
  } catch (const quarnel::Failure& Raised) {
    return std::to_string(static_cast<int>(Raised.Code()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace quarnel;
  const std::string_view Name(reinterpret_cast<const char*>(Data), Size);
  // Names are taken from the root, so a leading backslash changes nothing;
  // it also takes a one-part name off its short way through the form. (Not
  // in front of a drive, nor of a colon, which would then read as one.)
  if (!Name.empty() && Name[0] != ':' && (Name.size() < 2 || Name[1] != ':'))
    Require(PathOrCode(Name) == PathOrCode("\\" + std::string(Name)),
            "the same with a leading backslash");
  std::string Path;
  try {
    Path = DosFullPath(Name).Text();
  } catch (const Failure& Raised) {
    const bool OtherDrive = Name.size() >= 2 && Name[1] == ':' && Name[0] != 'C' && Name[0] != 'c';
    Require(
        Raised.Code() == (OtherDrive ? FailureCode::DeviceUnavailable : FailureCode::BadFileName),
        "a name fails with 64, or 68 for another drive");
    return 0;
  }
  Require(Path.size() <= 129, "at most 129 characters");
  Require(Path.compare(0, 3, "C:\\") == 0, "on drive C: from the root");
  for (const char C : Path) {
    Require(!IsLowerCase(C), "upper case");
    Require(static_cast<unsigned char>(C) >= 32, "no control byte");
    Require(C != '/', "backslashes only");
  }
  CheckParts(Path);
  // A wildcard may end up in the last part when "." or ".." parts follow it
  // in the name ("*\."); such a path names no file, and the opening then
  // finds none.
  const std::size_t LastPart = Path.rfind('\\') + 1;
  if (Path.find_first_of("*?", LastPart) == std::string::npos)
    Require(DosFullPath(Path).Text() == Path, "a full path is its own form");
  (void)DeviceNamed(Name);
  std::string Component(Name.size(), '\0');
  if (UpperCaseComponent(Name, Component.data()))
    Require(DosFullPath("\\" + std::string(Name)).Text() == "C:\\" + Component,
            "a component is its own full path");
  return 0;
}
