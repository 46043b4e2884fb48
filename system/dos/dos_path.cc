#include "system/dos/dos_path.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "system/dos/ascii_case.h"
#include "system/failure.h"

namespace quarnel {
namespace {

constexpr std::size_t MaxBase = 8;
constexpr std::size_t MaxExtension = 3;

enum CharClass : unsigned char { Plain, Refused, Wildcard, Separator, Dot };

// One lookup per byte of a name; names are checked once per record.
constexpr std::array<CharClass, 256> MakeCharClasses() {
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

CharClass ClassOf(char Byte) { return CharClasses[static_cast<unsigned char>(Byte)]; }

// Each byte as a part of a full path holds it: upper-cased, the dot as it
// is, NotInPart for a byte that no part holds (refused, wildcard, separator).
constexpr char NotInPart = 0;
constexpr std::array<char, 256> MakePartBytes() {
  std::array<char, 256> Bytes{};
  for (std::size_t Byte = 0; Byte < Bytes.size(); ++Byte) {
    const bool Held = CharClasses[Byte] == Plain || CharClasses[Byte] == Dot;
    const std::size_t Upper = Byte >= 'a' && Byte <= 'z' ? Byte - 'a' + 'A' : Byte;
    Bytes[Byte] = Held ? static_cast<char>(Upper) : NotInPart;
  }
  return Bytes;
}
constexpr std::array<char, 256> PartBytes = MakePartBytes();

// The keyboard opened as a file. The program only ever opens and closes it,
// so it gives no bytes and needs no terminal.
class KeyboardInput : public InputFile {
 public:
  std::size_t Read(char*, std::size_t) override { return 0; }
  void Close() override {}
};

}  // namespace

DosDevice DeviceNamed(std::string_view Name) {
  if (Name.size() != 5 || Name[4] != ':') return DosDevice::None;
  char Upper[4];
  for (std::size_t Index = 0; Index < 4; ++Index) Upper[Index] = AsciiUpperCase(Name[Index]);
  std::string_view Word(Upper, 4);
  if (Word == "KYBD") return DosDevice::Keyboard;
  if (Word == "SCRN") return DosDevice::Screen;
  if (Word == "CONS") return DosDevice::Console;
  if (Word == "LPT1" || Word == "LPT2" || Word == "LPT3") return DosDevice::Printer;
  if (Word == "PIPE") return DosDevice::Pipe;
  if (Word == "COM1" || Word == "COM2") return DosDevice::Serial;
  return DosDevice::None;
}

std::unique_ptr<InputFile> OpenDeviceForReading(DosDevice Device) {
  switch (Device) {
    case DosDevice::Keyboard: return std::make_unique<KeyboardInput>();
    case DosDevice::Pipe: Raise(FailureCode::FeatureRemoved);
    case DosDevice::Serial:
    case DosDevice::None: Raise(FailureCode::DeviceUnavailable);
    case DosDevice::Screen:
    case DosDevice::Console:
    case DosDevice::Printer: break;
  }
  Raise(FailureCode::BadFileMode);
}

void RefuseDeviceForWriting(DosDevice Device) {
  if (Device == DosDevice::Keyboard) Raise(FailureCode::BadFileMode);
  if (Device == DosDevice::Pipe) Raise(FailureCode::FeatureRemoved);
  Raise(FailureCode::DeviceUnavailable);
}

DosFullPath::DosFullPath(std::string_view Name) {
  if (!TakeFormedPart(Name)) TakeAnyName(Name);
}

void DosFullPath::TakeAnyName(std::string_view Name) {
  if (Name.size() >= 2 && Name[1] == ':') {
    if (AsciiUpperCase(Name[0]) != 'C') Raise(FailureCode::DeviceUnavailable);
    Name.remove_prefix(2);
  }
  if (Name.empty()) Raise(FailureCode::BadFileName);

  // The last part is the last non-empty one: trailing separators are ignored.
  std::size_t ContentEnd = Name.size();
  while (ContentEnd > 0 && ClassOf(Name[ContentEnd - 1]) == Separator) --ContentEnd;

  Text_[0] = 'C';
  Text_[1] = ':';
  Size_ = 2;
  std::size_t Position = 0;
  while (Position < ContentEnd) {
    unsigned Classes = 0;
    std::size_t End = Position;
    for (; End < ContentEnd; ++End) {
      const CharClass Class = ClassOf(Name[End]);
      if (Class == Separator) break;
      Classes |= 1u << Class;
    }
    std::string_view Part = Name.substr(Position, End - Position);
    Position = End + 1;
    if (Part.empty() || Part == ".") continue;
    if (Part == "..") {
      RemoveLastPart();
      continue;
    }
    AppendPart(Part, Classes, End == ContentEnd);
  }
  if (PartsBeyond_ != 0) Raise(FailureCode::BadFileName);
  if (Size_ == 2) Text_[Size_++] = '\\';  // The root.
}

bool DosFullPath::TakeFormedPart(std::string_view Name) {
  if (!UpperCaseComponent(Name, Text_.data() + 3)) return false;
  Text_[0] = 'C';
  Text_[1] = ':';
  Text_[2] = '\\';
  Size_ = 3 + Name.size();
  LastSeparator_ = 2;
  return true;
}

void DosFullPath::AppendPart(std::string_view Part, unsigned Classes, bool IsLast) {
  if ((Classes & (1u << Refused)) != 0 || (IsLast && (Classes & (1u << Wildcard)) != 0))
    Raise(FailureCode::BadFileName);
  // Without a dot, the ninth character begins the extension, which counts
  // as its dot; so a dot after the eighth character is a second one.
  std::size_t DotAt = std::string_view::npos;
  if ((Classes & (1u << Dot)) != 0) {
    DotAt = Part.find('.');
    if (DotAt == 0 || DotAt > MaxBase || Part.find('.', DotAt + 1) != std::string_view::npos)
      Raise(FailureCode::BadFileName);
  }
  const std::size_t BaseEnd = std::min(DotAt, MaxBase);
  const std::size_t ExtensionStart = DotAt == std::string_view::npos ? BaseEnd : DotAt + 1;
  const std::size_t Start = Size_;
  Text_[Size_++] = '\\';
  AppendUpperCase(Part.substr(0, BaseEnd));
  if (ExtensionStart < Part.size()) {  // A dot with nothing after is dropped.
    Text_[Size_++] = '.';
    // Characters after the third are dropped (but were checked above).
    AppendUpperCase(Part.substr(ExtensionStart, MaxExtension));
  }
  // A part past the longest path stays in the path until a ".." undoes it;
  // while it does, the path is too long, so its text is not needed.
  if (PartsBeyond_ != 0 || Size_ > MaxSize) {
    Size_ = Start;
    ++PartsBeyond_;
    return;
  }
  LastSeparator_ = Start;
}

void DosFullPath::AppendUpperCase(std::string_view Run) {
  char* Out = Text_.data() + Size_;
  for (char Byte : Run) *Out++ = AsciiUpperCase(Byte);
  Size_ += Run.size();
}

void DosFullPath::RemoveLastPart() {
  if (PartsBeyond_ != 0) {
    --PartsBeyond_;
    return;
  }
  if (Size_ == 2) Raise(FailureCode::BadFileName);  // ".." above the root.
  Size_ = LastSeparator_;
  LastSeparator_ = Size_ == 2 ? 2 : View().rfind('\\');
}

bool UpperCaseComponent(std::string_view Name, char* Out) {
  const std::size_t Size = Name.size();
  if (Size == 0 || Size > MaxBase + 1 + MaxExtension) return false;
  std::size_t DotAt = Size;  // none yet
  for (std::size_t Index = 0; Index < Size; ++Index) {
    const char Upper = PartBytes[static_cast<unsigned char>(Name[Index])];
    Out[Index] = Upper;
    // Letters and digits, nearly every byte of a name, come after the dot
    // and NotInPart, so one test passes them.
    if (static_cast<unsigned char>(Upper) > '.') continue;
    if (Upper == NotInPart || (Upper == '.' && DotAt != Size)) return false;
    if (Upper == '.') DotAt = Index;
  }
  if (DotAt == Size) return Size <= MaxBase;
  const std::size_t ExtensionLength = Size - DotAt - 1;
  return DotAt != 0 && DotAt <= MaxBase && ExtensionLength != 0 && ExtensionLength <= MaxExtension;
}

}  // namespace quarnel
