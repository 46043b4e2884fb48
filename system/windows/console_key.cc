/*
 * Turns one console key event into a string of one byte for a character, or of a zero byte and a
 * code for other keys. PcKeyOf drops releases and lone modifiers, then tries the table of CodesOf,
 * Alt combinations, two special cases, the character and last the raw scan code. The first step
 * that fits decides, so their order is part of the result. No state is kept between calls.
 */
#include "system/windows/console_key.h"

#include <cstdint>
#include <optional>

#include "system/windows/cp437_wide.h"

namespace quarnel {
namespace {

struct ScanCodes {
  std::uint8_t Plain, Shift, Ctrl, Alt;
};

// The PC's codes of the keys without a character, by virtual key; shifted
// cursor and editing keys give the plain code.
std::optional<ScanCodes> CodesOf(WORD VirtualKey) {
  if (VirtualKey >= VK_F1 && VirtualKey <= VK_F10) {
    // F10 gives I = 9 and so the codes 68, 93, 103 and 113.
    const auto I = static_cast<std::uint8_t>(VirtualKey - VK_F1);
    return ScanCodes{static_cast<std::uint8_t>(59 + I), static_cast<std::uint8_t>(84 + I),
                     static_cast<std::uint8_t>(94 + I), static_cast<std::uint8_t>(104 + I)};
  }
  switch (VirtualKey) {
    case VK_F11: return ScanCodes{133, 135, 137, 139};
    case VK_F12: return ScanCodes{134, 136, 138, 140};
    case VK_UP: return ScanCodes{72, 72, 141, 152};
    case VK_DOWN: return ScanCodes{80, 80, 145, 160};
    case VK_LEFT: return ScanCodes{75, 75, 115, 155};
    case VK_RIGHT: return ScanCodes{77, 77, 116, 157};
    case VK_HOME: return ScanCodes{71, 71, 119, 151};
    case VK_END: return ScanCodes{79, 79, 117, 159};
    case VK_PRIOR: return ScanCodes{73, 73, 132, 153};
    case VK_NEXT: return ScanCodes{81, 81, 118, 161};
    case VK_INSERT: return ScanCodes{82, 82, 146, 162};
    case VK_DELETE: return ScanCodes{83, 83, 147, 163};
    default: return std::nullopt;
  }
}

bool IsModifierAlone(WORD VirtualKey) {
  switch (VirtualKey) {
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT:
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL:
    case VK_MENU: case VK_LMENU: case VK_RMENU:
    case VK_LWIN: case VK_RWIN:
    case VK_CAPITAL: case VK_NUMLOCK: case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

// The braces make a string of exactly two characters, so the leading zero byte counts. Codes above
// 127, such as 134, keep their byte value through the cast.
std::string ScanKey(int Code) { return std::string{'\0', static_cast<char>(Code)}; }

// Alt with a key of the main block: the digit row has codes of its own.
int AltCodeOf(WORD ScanCode) {
  if (ScanCode >= 2 && ScanCode <= 13) return ScanCode + 118;  // Alt+1 is 120 ... Alt+= 131
  return ScanCode;
}

}  // namespace

std::string PcKeyOf(const KEY_EVENT_RECORD& Event) {
  if (!Event.bKeyDown || IsModifierAlone(Event.wVirtualKeyCode)) return {};
  const DWORD State = Event.dwControlKeyState;
  const wchar_t Character = Event.uChar.UnicodeChar;
  // Without a character the same two modifiers count as plain Alt, so with F1 they give 104.
  const bool AltGr =
      (State & RIGHT_ALT_PRESSED) && (State & LEFT_CTRL_PRESSED) && Character != 0;
  const bool Alt = !AltGr && (State & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED));
  const bool Ctrl = !AltGr && (State & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED));
  const bool Shift = State & SHIFT_PRESSED;
  // Comes before the character steps, so a key in the table gives its code whatever character the
  // event carries.
  if (const std::optional<ScanCodes> Codes = CodesOf(Event.wVirtualKeyCode)) {
    if (Alt) return ScanKey(Codes->Alt);
    if (Ctrl) return ScanKey(Codes->Ctrl);
    if (Shift) return ScanKey(Codes->Shift);
    return ScanKey(Codes->Plain);
  }
  // Has to come before the character test, because Alt+X arrives with the character x and must
  // give scan code 45. A scan code of 0 names no key, so the result is empty.
  if (Alt) return Event.wVirtualScanCode == 0 ? std::string() : ScanKey(AltCodeOf(Event.wVirtualScanCode));
  // Tab carries a character even with Shift, so the character step below would return a plain tab.
  if (Event.wVirtualKeyCode == VK_TAB && Shift) return ScanKey(15);
  if (Character == 0 && Ctrl && Event.wVirtualKeyCode == '2') return ScanKey(3);  // Ctrl-@
  if (Character != 0) {
    // A character without a code gives an empty string and does not fall through to the scan code.
    const std::optional<std::uint8_t> Code = Cp437CodeOfTyped(Character);
    return Code ? std::string(1, static_cast<char>(*Code)) : std::string();
  }
  if (Event.wVirtualScanCode == 0) return {};
  return ScanKey(Event.wVirtualScanCode);
}

}  // namespace quarnel
