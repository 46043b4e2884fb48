/*
 * Turns file names into full upper-case DOS paths on drive C: and recognises device names.
 * FullDosPath splits a name at its separators, and AppendPart checks each part against a table of
 * byte classes and writes it in 8.3 form; a name that is refused raises a Failure. A device name
 * such as "KYBD:" fails there on its colon, so DeviceNamed has to be asked first.
 */
#include "system/dos_path.h"

#include <array>
#include <cstddef>

#include "system/failure.h"

namespace quarnel {
namespace {

constexpr std::size_t MaxFullPath = 129;
constexpr std::size_t MaxBase = 8;
constexpr std::size_t MaxExtension = 3;

enum CharClass : unsigned char { Plain, Refused, Wildcard, Separator, Dot };

// One lookup per byte of a name; names are checked once per record.
constexpr std::array<CharClass, 256> MakeCharClasses() {
  // Every byte not set below stays Plain, the enumerator of value 0; that includes the space and
  // the bytes above 127.
  std::array<CharClass, 256> Classes{};
  for (std::size_t Byte = 0; Byte < 32; ++Byte) Classes[Byte] = Refused;
  for (char Byte : std::string_view("\"+,;<=>[]|:"))
    Classes[static_cast<unsigned char>(Byte)] = Refused;
  Classes['*'] = Wildcard;
  Classes['?'] = Wildcard;
  Classes['\\'] = Separator;
  Classes['/'] = Separator;
  Classes['.'] = Dot;
  return Classes;
}
constexpr std::array<CharClass, 256> CharClasses = MakeCharClasses();

CharClass ClassOf(char Byte) {
  // Where char is signed, a byte above 127 would index below the table without the cast.
  return CharClasses[static_cast<unsigned char>(Byte)];
}

char UpperCase(char Byte) {
  return Byte >= 'a' && Byte <= 'z' ? static_cast<char>(Byte - 'a' + 'A')
                                    : Byte;
}

// The keyboard opened as a file. The program only ever opens and closes it,
// so it gives no bytes and needs no terminal.
class KeyboardInput : public InputFile {
 public:
  std::size_t Read(char*, std::size_t) override { return 0; }
  void Close() override {}
};

// Appends "\" and the name form of one part (not "." or "..") to Path.
void AppendPart(std::string& Path, std::string_view Part, bool IsLast) {
  if (Part.front() == '.') Raise(FailureCode::BadFileName);
  Path += '\\';
  std::size_t BaseLength = 0;
  std::size_t ExtensionLength = 0;
  bool InExtension = false;
  for (char Byte : Part) {
    CharClass Class = ClassOf(Byte);
    if (Class == Refused || (Class == Wildcard && IsLast))
      Raise(FailureCode::BadFileName);
    if (Class == Dot) {
      if (InExtension) Raise(FailureCode::BadFileName);
      InExtension = true;  // The dot itself waits for a character after it.
      continue;
    }
    // A ninth base character begins the extension: "LONGFILENAME" becomes "LONGFILE.NAM". A dot
    // after that counts as a second one, so "LONGFILENAME.TXT" is refused.
    if (!InExtension && BaseLength == MaxBase) InExtension = true;
    if (!InExtension) {
      Path += UpperCase(Byte);
      ++BaseLength;
      continue;
    }
    if (ExtensionLength == 0) Path += '.';
    // Characters after the third are dropped but still checked above.
    if (ExtensionLength < MaxExtension) Path += UpperCase(Byte);
    ++ExtensionLength;
  }
}

}  // namespace

DosDevice DeviceNamed(std::string_view Name) {
  if (Name.size() != 5 || Name[4] != ':') return DosDevice::None;
  char Upper[4];
  for (std::size_t Index = 0; Index < 4; ++Index)
    Upper[Index] = UpperCase(Name[Index]);
  std::string_view Word(Upper, 4);
  if (Word == "KYBD") return DosDevice::Keyboard;
  if (Word == "SCRN") return DosDevice::Screen;
  if (Word == "CONS") return DosDevice::Console;
  if (Word == "LPT1" || Word == "LPT2" || Word == "LPT3")
    return DosDevice::Printer;
  if (Word == "PIPE") return DosDevice::Pipe;
  if (Word == "COM1" || Word == "COM2") return DosDevice::Serial;
  return DosDevice::None;
}

std::unique_ptr<InputFile> OpenDeviceForReading(DosDevice Device) {
  switch (Device) {
    case DosDevice::Keyboard:
      return std::make_unique<KeyboardInput>();
    case DosDevice::Pipe:
      Raise(FailureCode::FeatureRemoved);
    case DosDevice::Serial:
    case DosDevice::None:
      Raise(FailureCode::DeviceUnavailable);
    case DosDevice::Screen:
    case DosDevice::Console:
    case DosDevice::Printer:
      break;
  }
  // Reached by the devices that only take output. Raise never returns, so no value is missing
  // here.
  Raise(FailureCode::BadFileMode);
}

// Raises whatever the device, None included, so it never returns.
void RefuseDeviceForWriting(DosDevice Device) {
  if (Device == DosDevice::Keyboard) Raise(FailureCode::BadFileMode);
  if (Device == DosDevice::Pipe) Raise(FailureCode::FeatureRemoved);
  Raise(FailureCode::DeviceUnavailable);
}

std::string FullDosPath(std::string_view Name) {
  // The drive is dropped and the rest taken from the root: "C:A" and "C:\A" both give "C:\A".
  if (Name.size() >= 2 && Name[1] == ':') {
    if (UpperCase(Name[0]) != 'C') Raise(FailureCode::DeviceUnavailable);
    Name.remove_prefix(2);
  }
  if (Name.empty()) Raise(FailureCode::BadFileName);

  // The last part is the last non-empty one: trailing separators are ignored.
  std::size_t ContentEnd = Name.size();
  while (ContentEnd > 0 && ClassOf(Name[ContentEnd - 1]) == Separator)
    --ContentEnd;

  std::string Path;
  // Room for "C:", a first separator and the dot that AppendPart may put in after eight
  // characters, so Path need not grow.
  Path.reserve(Name.size() + Name.size() / MaxBase + 4);
  Path += "C:";
  std::size_t Position = 0;
  while (Position < ContentEnd) {
    std::size_t End = Position;
    while (End < ContentEnd && ClassOf(Name[End]) != Separator) ++End;
    std::string_view Part = Name.substr(Position, End - Position);
    Position = End + 1;
    if (Part.empty() || Part == ".") continue;
    if (Part == "..") {
      if (Path.size() == 2) Raise(FailureCode::BadFileName);
      // Each part was appended with its own separator in front, so cutting at the last one removes
      // exactly one part: "A\..\B" goes through "C:\A" and "C:" to "C:\B".
      Path.resize(Path.rfind('\\'));
      continue;
    }
    AppendPart(Path, Part, End == ContentEnd);
  }
  if (Path.size() == 2) Path += '\\';
  // Measured after ".." is resolved, so a longer name that shrinks to 129 bytes passes.
  if (Path.size() > MaxFullPath) Raise(FailureCode::BadFileName);
  return Path;
}

// Tests a name without converting it: what AppendPart would mend, such as lower case, a long base
// or a final dot, gives false here.
bool IsDosComponent(std::string_view Name) {
  std::size_t Dot = Name.find('.');
  std::string_view Base = Name.substr(0, Dot);
  std::string_view Extension =
      Dot == std::string_view::npos ? std::string_view() : Name.substr(Dot + 1);
  if (Base.empty() || Base.size() > MaxBase) return false;
  if (Dot != std::string_view::npos &&
      (Extension.empty() || Extension.size() > MaxExtension))
    return false;
  // A second dot falls into Extension and fails here, its class being Dot.
  for (std::string_view Piece : {Base, Extension})
    for (char Byte : Piece)
      if (ClassOf(Byte) != Plain || (Byte >= 'a' && Byte <= 'z')) return false;
  return true;
}

}  // namespace quarnel
