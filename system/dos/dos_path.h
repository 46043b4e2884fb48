#ifndef QUARNEL_SYSTEM_DOS_DOS_PATH_H
#define QUARNEL_SYSTEM_DOS_DOS_PATH_H

// DOS names: the devices a name can open, and the full path the name form makes of it.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "system/file_system.h"

namespace quarnel {

// The devices that a name can open instead of a file.
enum class DosDevice { None, Keyboard, Screen, Console, Printer, Pipe, Serial };

// The device that Name opens: Name, with a to z upper-cased, is exactly one of
// "KYBD:", "SCRN:", "CONS:", "LPT1:" to "LPT3:", "PIPE:", "COM1:", "COM2:".
// Anything else, such as "KYBD" or "C:KYBD:", is DosDevice::None.
DosDevice DeviceNamed(std::string_view Name);

// Opening a device for reading. The keyboard gives an input file that is at
// its end at once (no host device is touched); the output-only devices
// (screen, console, printers) raise 54, PIPE: raises 80, the serial ports 68.
// Device must not be DosDevice::None.
std::unique_ptr<InputFile> OpenDeviceForReading(DosDevice Device);

// Opening a device for writing always fails, as the program writes files
// only: the keyboard raises 54, PIPE: 80, every other device 68.
[[noreturn]] void RefuseDeviceForWriting(DosDevice Device);

// The full path of Name, such as "C:\SUB\README.TXT": taken from C:\, the
// only drive, whose current directory is the root; \ or / between parts,
// empty ones ignored; a to z upper-cased, bytes above 127 kept; each part
// cut to 8.3 (a ninth character without a dot starts the extension, and a
// dot with nothing after it goes); "." and ".." resolved. Another drive
// raises 68 before anything else is looked at. A name that breaks the form
// raises 64: nothing after the drive, a byte below 32 or one of
// " + , ; < = > [ ] |, a colon past the drive's, a wildcard in the last part
// (in an earlier one it just names no directory), a second dot in a part
// (an inserted one counts), a part that begins with a dot, ".." above the
// root, or more than MaxSize characters. Held in place: making one
// allocates nothing.
class DosFullPath {
 public:
  static constexpr std::size_t MaxSize = 129;

  // The full path of Name; raises as above.
  explicit DosFullPath(std::string_view Name);
  std::string Text() const { return std::string(View()); }

  std::string_view View() const { return {Text_.data(), Size_}; }
  // The path before the last backslash: "C:\SUB" for "C:\SUB\X", "C:" for
  // "C:\X" and for the root "C:\".
  std::string_view Directory() const { return {Text_.data(), LastSeparator_}; }
  // The path after the last backslash: "X" for "C:\SUB\X", "" for "C:\".
  std::string_view LastPart() const {
    return {Text_.data() + LastSeparator_ + 1, Size_ - LastSeparator_ - 1};
  }

 private:
  // The common name, one part already in the 8.3 form in any letter case
  // ("readme.txt"), taken in one pass; false, with nothing decided, for any
  // other name.
  bool TakeFormedPart(std::string_view Name);
  // Any other name, by the whole name form.
  void TakeAnyName(std::string_view Name);
  // Appends "\" and the name form of one part (not "." or ".."); Classes
  // has a bit for the class of each of its bytes.
  void AppendPart(std::string_view Part, unsigned Classes, bool IsLast);
  // Appends Run with a to z upper-cased.
  void AppendUpperCase(std::string_view Run);
  // Resolves "..".
  void RemoveLastPart();

  // Room for the longest path and one more part, which is taken back at once
  // when it does not fit (see AppendPart).
  std::array<char, MaxSize + 13> Text_;
  std::size_t Size_ = 0;
  std::size_t LastSeparator_ = 2;
  // Parts past the longest path that only a later ".." can undo; they are
  // counted, not kept, and any left over make the path too long.
  std::size_t PartsBeyond_ = 0;
};

// Whether Name, with a to z upper-cased, is a part that the name form
// produces: one to eight characters, optionally a dot and one to three more,
// none of them a dot elsewhere, a separator, a wildcard or a byte the form
// refuses. Only such names can be opened by the program. For such a name
// Out gets its bytes upper-cased; for any other, up to 12 bytes of Out may
// have been written.
bool UpperCaseComponent(std::string_view Name, char* Out);

}  // namespace quarnel

#endif
