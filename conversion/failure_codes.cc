/*
 * Puts failure codes into words and forms two lines from them: the plain report and the notice for
 * standard error. Both are built in fixed arrays returned by value, so forming them takes no
 * string from the heap. The notice is put together by InPlaceLine, which drops what exceeds its
 * room, and takes its cause from FailureCause, which looks at the location only for
 * IllegalFunctionCall.
 */
#include "conversion/failure_codes.h"

#include <cstdio>

#include "conversion/location.h"

namespace quarnel {

std::string_view FailureText(FailureCode Code) {
  // Without a default label a compiler can warn of an enumerator that has no case; a value outside
  // the enumeration falls through to the text below.
  switch (Code) {
    case FailureCode::IllegalFunctionCall: return "Illegal function call";
    case FailureCode::OutOfStringSpace: return "Out of string space";
    case FailureCode::DeviceFault: return "Device fault";
    case FailureCode::FileNotFound: return "File not found";
    case FailureCode::BadFileMode: return "Bad file mode";
    case FailureCode::FileAlreadyOpen: return "File already open";
    case FailureCode::DeviceIoError: return "Device I/O error";
    case FailureCode::DiskFull: return "Disk full";
    case FailureCode::BadFileName: return "Bad file name";
    case FailureCode::TooManyFiles: return "Too many files";
    case FailureCode::DeviceUnavailable: return "Device unavailable";
    case FailureCode::PermissionDenied: return "Permission denied";
    case FailureCode::DiskNotReady: return "Disk not ready";
    case FailureCode::DiskMediaError: return "Disk-media error";
    case FailureCode::PathFileAccessError: return "Path/File access error";
    case FailureCode::PathNotFound: return "Path not found";
    case FailureCode::FeatureRemoved: return "Feature removed";
  }
  return "Unprintable error";
}

PlainReportLine PlainFailureReportLine(FailureCode Code, int LocationNumber) {
  PlainReportLine Line{};
  const std::string_view Text = FailureText(Code);
  // The precision carries the length because a string_view need not end in a NUL. The address is
  // the location and the code in hexadecimal, 16 bits each: location 14465 with code 61 reads
  // 3881:003D.
  const int Size = std::snprintf(Line.Bytes, sizeof Line.Bytes,
                                 "\r\n%.*s in line %d of module QUARNEL  at address %04X:%04X\r\n",
                                 static_cast<int>(Text.size()), Text.data(), LocationNumber,
                                 static_cast<unsigned>(LocationNumber) & 0xFFFFu,
                                 static_cast<unsigned>(Code) & 0xFFFFu);
  // snprintf returns the length of the whole line, which is the number of bytes written only while
  // the line fits. The longest text above has 22 characters and keeps the line below 128 bytes; a
  // new text must keep it so too.
  Line.Size = Size > 0 ? static_cast<std::size_t>(Size) : 0;
  return Line;
}

namespace {

std::string_view CauseOfCodeFive(int LocationNumber) {
  // Asked before the range, so that the loop head keeps its own answer even if its number lies
  // within that range.
  if (LocationNumber == Location::LoopHead) return "a line longer than 32,766 characters";
  if (LocationNumber >= Location::Conversion && LocationNumber <= Location::Handler)
    return "a text longer than 32,767 characters";
  return "a console operation refused";
}

// Appends to a line formed in place, never beyond its room.
class InPlaceLine {
 public:
  InPlaceLine(char* Bytes, std::size_t Room) : Bytes_(Bytes), Room_(Room) {}
  void Add(std::string_view Text) {
    for (const char Byte : Text) Put(Byte);
  }
  void AddNumber(std::uint64_t Number) {
    // Enough for the largest 64-bit number, 18446744073709551615, which has 20 digits.
    char Digits[20];
    std::size_t First = sizeof Digits;
    // Digits come out lowest first and are therefore filled in from the end. The body runs at
    // least once, so 0 is written as "0".
    do {
      Digits[--First] = static_cast<char>('0' + Number % 10);
      Number /= 10;
    } while (Number != 0);
    Add({Digits + First, sizeof Digits - First});
  }
  // Control bytes as escapes (\x1B); other bytes, a name's UTF-8 or code
  // page 437 letters and a DOS path's backslashes, as they are.
  void AddQuoted(std::string_view Text, std::size_t Shown) {
    Put('"');
    // Shown limits the bytes taken from Text, not those written: an escaped byte takes four places
    // in the line.
    for (std::size_t I = 0; I < Text.size() && I < Shown; ++I) {
      const auto Byte = static_cast<unsigned char>(Text[I]);
      if (Byte < 0x20 || Byte == 0x7F) {
        // A backslash, the x, two digits and the closing NUL.
        char Escape[5];
        std::snprintf(Escape, sizeof Escape, "\\x%02X", Byte);
        Add(Escape);
      } else {
        Put(static_cast<char>(Byte));
      }
    }
    Put('"');
    // Outside the quotes, so that the dots cannot be taken for part of the name.
    if (Text.size() > Shown) Add("...");
  }
  std::size_t Size() const { return Size_; }

 private:
  void Put(char Byte) {
    // The one place that writes to the buffer: bytes beyond the room are dropped and Size_ never
    // passes Room_.
    if (Size_ < Room_) Bytes_[Size_++] = Byte;
  }
  char* Bytes_;
  std::size_t Room_;
  std::size_t Size_ = 0;
};

}  // namespace

std::string_view FailureCause(FailureCode Code, int LocationNumber) {
  switch (Code) {
    case FailureCode::IllegalFunctionCall: return CauseOfCodeFive(LocationNumber);
    case FailureCode::OutOfStringSpace: return "out of memory";
    case FailureCode::DeviceFault: return "a write fault";
    case FailureCode::FileNotFound: return "file not found";
    case FailureCode::BadFileMode: return "a device that only takes output";
    case FailureCode::FileAlreadyOpen: return "a file that the run has open for writing";
    case FailureCode::DeviceIoError: return "a device I/O error";
    case FailureCode::DiskFull: return "disk full";
    case FailureCode::BadFileName: return "a name that is not an 8.3 name";
    case FailureCode::TooManyFiles: return "too many open files";
    case FailureCode::DeviceUnavailable: return "a drive that does not exist";
    case FailureCode::PermissionDenied: return "a locked file or a write-protected disk";
    case FailureCode::DiskNotReady: return "a drive that is not ready";
    case FailureCode::DiskMediaError: return "a disk whose format cannot be read";
    case FailureCode::PathFileAccessError: return "access denied";
    case FailureCode::PathNotFound: return "a directory of the path that does not exist";
    case FailureCode::FeatureRemoved: return "the device PIPE:";
  }
  return "an unprintable error";
}

FailureNoticeLine FailureNotice(FailureCode Code, int LocationNumber, const FailurePlace& Place) {
  FailureNoticeLine Notice{};
  // The line end is kept room for, however long the rest.
  InPlaceLine Line(Notice.Bytes, sizeof Notice.Bytes - 1);
  Line.Add("quarnel: failure ");
  Line.AddNumber(static_cast<std::uint64_t>(Code));
  Line.Add(" (");
  Line.Add(FailureCause(Code, LocationNumber));
  Line.Add(")");
  // Line number 0 means that no line was being handled, and then a listed name is not shown. With
  // a line, the name goes before what the run was doing; Doing is used only when the name is
  // empty.
  if (Place.LineNumber != 0) {
    Line.Add(" at line ");
    Line.AddNumber(Place.LineNumber);
    Line.Add(" of DESCRIPT.ION");
    if (!Place.Listed.empty()) {
      Line.Add(": ");
      Line.AddQuoted(Place.Listed, FailureNoticeLine::ListedShown);
    } else if (!Place.Doing.empty()) {
      Line.Add(", ");
      Line.Add(Place.Doing);
    }
  } else if (!Place.Doing.empty()) {
    Line.Add(" ");
    Line.Add(Place.Doing);
  }
  Notice.Size = Line.Size();
  // Size is at most 511 here because the line was given one byte less than the array, so this
  // index is always within it.
  Notice.Bytes[Notice.Size++] = '\n';
  return Notice;
}

}  // namespace quarnel
