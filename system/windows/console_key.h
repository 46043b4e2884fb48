#ifndef QUARNEL_SYSTEM_WINDOWS_CONSOLE_KEY_H
#define QUARNEL_SYSTEM_WINDOWS_CONSOLE_KEY_H

// Windows console key events in the form the PC keyboard buffer gives them.

#include <windows.h>

#include <string>

namespace quarnel {

// The PC keyboard buffer's form of one console key event: one character,
// the key's code page 437 code, for a key with a character; 0 and the PC's
// scan code for Alt combinations and keys without a character (function,
// cursor and editing keys; with Shift, Ctrl or Alt their own codes, Alt
// first, then Ctrl, then Shift, as on the PC). Empty for a key release,
// Shift, Ctrl, Alt and the lock keys alone, and a character that code page
// 437 does not have. AltGr (right Alt with left Ctrl) with a character is
// that character. The repeat count is not looked at.
std::string PcKeyOf(const KEY_EVENT_RECORD& Event);

}  // namespace quarnel

#endif
